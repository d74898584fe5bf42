#pragma once

#include <chrono>
#include <deque>

namespace platform {

// Counts web-process crashes in a sliding window. A few crashes are
// recovered by reloading the page; a burst means the page cannot live, and the
// host stops so that a supervisor can start it afresh.
class CrashBudget {
 public:
  using Clock = std::chrono::steady_clock;

  CrashBudget(int allowed, Clock::duration window) : allowed_(allowed), window_(window) {}

  // Records a crash at `now`; true when the crashes within the window exceed the allowance.
  bool exceeded_after(Clock::time_point now);

 private:
  int allowed_;
  Clock::duration window_;
  std::deque<Clock::time_point> crashes_;
};

}  // namespace platform
