#pragma once

#include <glib.h>

namespace platform {

// Tells a supervising service manager (systemd, Type=notify) that the
// application is ready and, while its unit asks for a watchdog, that the main
// loop still runs: the keep-alive is sent from a main-loop timer, so a hung
// loop stops it and the manager restarts the process. Without a manager
// (NOTIFY_SOCKET unset) it does nothing.
class ServiceNotifier {
 public:
  ServiceNotifier() = default;
  ~ServiceNotifier();
  ServiceNotifier(const ServiceNotifier&) = delete;
  ServiceNotifier& operator=(const ServiceNotifier&) = delete;

  // READY=1, and the keep-alive timer at half the unit's watchdog period.
  void ready();
  // STOPPING=1: the exit that follows is the application's own.
  void stopping();

 private:
  guint keep_alive_ = 0;
};

}  // namespace platform
