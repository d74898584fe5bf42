/*
 * Keeps crash times oldest first, so expired ones leave from the front; with 3 allowed, the fourth
 * within the window returns true.
 */
#include "platform/app/crash_budget.hpp"

namespace platform {

bool CrashBudget::exceeded_after(Clock::time_point now) {
  crashes_.push_back(now);
  while (!crashes_.empty() && now - crashes_.front() >= window_) crashes_.pop_front();
  return static_cast<int>(crashes_.size()) > allowed_;
}

}  // namespace platform
