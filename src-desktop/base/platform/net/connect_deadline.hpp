#pragma once

#include <chrono>

using SoupMessage = struct _SoupMessage;
using GCancellable = struct _GCancellable;
using GSource = struct _GSource;

namespace platform {

// Cancels `cancellable` when `message` has not finished connecting (TLS
// handshake included) within `timeout`; a message sent on a kept-alive
// connection is connected once its headers are written. The timer runs on the
// thread-default main context; the session's own I/O timeout covers silence
// after that.
class ConnectDeadline {
 public:
  ConnectDeadline(SoupMessage* message, GCancellable* cancellable, std::chrono::milliseconds timeout);
  ~ConnectDeadline();
  ConnectDeadline(const ConnectDeadline&) = delete;
  ConnectDeadline& operator=(const ConnectDeadline&) = delete;

  // True when the cancellation came from this deadline.
  bool expired() const { return expired_; }

 private:
  static void on_network_event(SoupMessage* message, int event, void* connection, void* self);
  static void on_wrote_headers(SoupMessage* message, void* self);
  static int on_timeout(void* self);
  void stop();

  SoupMessage* message_;
  GCancellable* cancellable_;
  GSource* timer_ = nullptr;
  unsigned long handlers_[2] = {0, 0};
  bool expired_ = false;
};

}  // namespace platform
