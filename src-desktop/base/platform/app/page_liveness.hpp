#pragma once

#include <chrono>

namespace platform {

// Decides, tick by tick, whether the page answers its pings. A ping that stays
// unanswered for `limit` while the window is shown means the page hangs; a
// hidden window is not judged (a page may throttle itself there).
class PageLiveness {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Action { Wait, SendPing, Hung };

  explicit PageLiveness(Clock::duration limit) : limit_(limit) {}

  Action on_tick(Clock::time_point now, bool window_shown);
  void on_answer() { waiting_ = false; }
  // After a reload: the new page starts with a clean slate.
  void reset() { waiting_ = false; }

 private:
  Clock::duration limit_;
  bool waiting_ = false;
  Clock::time_point sent_at_{};
};

}  // namespace platform
