#include <gtest/gtest.h>

#include "platform/app/page_liveness.hpp"

namespace platform {
namespace {

using Action = PageLiveness::Action;
using std::chrono::seconds;

TEST(PageLiveness, AnUnansweredPingBecomesAHangOnlyAfterTheLimitWhileShown) {
  const auto t0 = PageLiveness::Clock::time_point{} + seconds(100);
  PageLiveness liveness(seconds(20));

  // Answered pings: one ping per tick, never a hang.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(liveness.on_tick(t0 + seconds(5 * i), true), Action::SendPing);
    liveness.on_answer();
  }

  // No answer: nothing until the limit, then one hang and a fresh ping after it.
  EXPECT_EQ(liveness.on_tick(t0 + seconds(30), true), Action::SendPing);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(45), true), Action::Wait);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(50), true), Action::Hung);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(55), true), Action::SendPing);
}

TEST(PageLiveness, AHiddenWindowIsNotJudgedAndStartsOverWhenShown) {
  const auto t0 = PageLiveness::Clock::time_point{} + seconds(100);
  PageLiveness liveness(seconds(20));
  EXPECT_EQ(liveness.on_tick(t0, true), Action::SendPing);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(10), false), Action::Wait);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(60), false), Action::Wait);
  // Shown again: the time spent hidden does not count.
  EXPECT_EQ(liveness.on_tick(t0 + seconds(65), true), Action::SendPing);
  EXPECT_EQ(liveness.on_tick(t0 + seconds(80), true), Action::Wait);
  liveness.reset();
  EXPECT_EQ(liveness.on_tick(t0 + seconds(90), true), Action::SendPing);
}

}  // namespace
}  // namespace platform
