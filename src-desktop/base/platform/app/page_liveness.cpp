/*
 * Works as a two-state machine, idle or awaiting an answer, on the caller's clock; a hang also
 * returns it to idle, so the next shown tick pings again.
 */
#include "platform/app/page_liveness.hpp"

namespace platform {

PageLiveness::Action PageLiveness::on_tick(Clock::time_point now, bool window_shown) {
  if (!window_shown) {
    waiting_ = false;
    return Action::Wait;
  }
  if (!waiting_) {
    waiting_ = true;
    sent_at_ = now;
    return Action::SendPing;
  }
  if (now - sent_at_ < limit_) return Action::Wait;
  waiting_ = false;
  return Action::Hung;
}

}  // namespace platform
