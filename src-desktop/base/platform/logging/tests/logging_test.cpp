#include <gtest/gtest.h>

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"
#include "platform/logging/rate_limit.hpp"

namespace platform::logging {
namespace {

using std::chrono::milliseconds;

TEST(Logging, ControlCharactersAreEscapedButLinesAndTabsStay) {
  EXPECT_EQ(escape_controls("venda\t42\nsegunda"), "venda\t42\nsegunda");
  EXPECT_EQ(escape_controls("\x1b[2Jlimpo\rfalso\x7f"), "\\x1b[2Jlimpo\\x0dfalso\\x7f");
  EXPECT_EQ(escape_controls("ção €"), "ção €");
}

TEST(Logging, AFloodingSourceLosesLinesAndReportsThemWithoutStarvingTheOthers) {
  SourceRateLimit limit(3, 2, 2);
  const auto t0 = SourceRateLimit::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.admit("log", t0).pass);
  EXPECT_FALSE(limit.admit("log", t0).pass);
  EXPECT_FALSE(limit.admit("log", t0 + milliseconds(100)).pass);
  EXPECT_TRUE(limit.admit("error", t0 + milliseconds(100)).pass);

  // Half a second refills one line; it carries the count of the lines lost meanwhile.
  const auto verdict = limit.admit("log", t0 + milliseconds(600));
  EXPECT_TRUE(verdict.pass);
  EXPECT_EQ(verdict.dropped_before, 2u);

  // Past the number of sources told apart, new sources share one budget.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.admit("source-" + std::to_string(i), t0).pass);
  EXPECT_FALSE(limit.admit("source-9", t0).pass);
}

}  // namespace
}  // namespace platform::logging
