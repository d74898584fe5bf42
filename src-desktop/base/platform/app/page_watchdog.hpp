#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/page_liveness.hpp"

using WebKitWebView = struct _WebKitWebView;

namespace platform {

// Pings the page of a web view from the main loop: a trivial script evaluated
// in the bridge's script world, which runs on the page's own thread. When a
// ping stays unanswered for `limit` while the loaded page's window is shown, `on_hung` runs
// (once per hang; the watchdog then starts over).
class PageWatchdog {
 public:
  struct Timing {
    std::chrono::milliseconds period;
    std::chrono::milliseconds limit;
  };

  PageWatchdog(WebKitWebView* view, std::string world, Timing timing, std::function<void()> on_hung);
  ~PageWatchdog();
  PageWatchdog(const PageWatchdog&) = delete;
  PageWatchdog& operator=(const PageWatchdog&) = delete;

  // Forgets the ping in flight (the page was reloaded).
  void reset();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
