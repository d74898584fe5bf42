#include <gtest/gtest.h>

#include <vector>

#include "platform/app/crash_budget.hpp"

namespace {

using platform::CrashBudget;
using std::chrono::seconds;

// Crash times in seconds from a start; the verdict after the last one.
struct Case {
  std::vector<int> at;
  bool exceeded;
};

TEST(CrashBudget, MoreThanThreeCrashesWithinAMinuteExceedIt) {
  const Case cases[] = {
      {{0, 1, 2}, false},        // three are recovered
      {{0, 1, 2, 3}, true},      // the fourth within the minute is one too many
      {{0, 20, 40, 60}, false},  // the first has left the window
      {{0, 59, 59, 59}, true},  {{0, 30, 61, 62, 63}, true}, {{0, 100, 200, 300, 400}, false},
  };
  for (const auto& c : cases) {
    CrashBudget budget(3, seconds(60));
    const auto start = CrashBudget::Clock::time_point{};
    bool exceeded = false;
    for (int at : c.at) exceeded = budget.exceeded_after(start + seconds(at));
    EXPECT_EQ(exceeded, c.exceeded) << "crashes at " << ::testing::PrintToString(c.at);
  }
}

}  // namespace
