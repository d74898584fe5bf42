/*
 * Reports readiness, liveness and shutdown through sd_notify; only the liveness part holds state,
 * a GLib timer that the destructor removes.
 */
#include "platform/app/service_notifier.hpp"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>

namespace platform {

ServiceNotifier::~ServiceNotifier() {
  if (keep_alive_ != 0) g_source_remove(keep_alive_);
}

void ServiceNotifier::ready() {
  sd_notify(0, "READY=1");
  std::uint64_t period_us = 0;
  // A repeated call reports readiness again but keeps the first timer.
  if (keep_alive_ != 0 || sd_watchdog_enabled(0, &period_us) <= 0 || period_us == 0) return;
  // Twice per period, as sd_watchdog_enabled(3) advises.
  const auto interval_ms = static_cast<guint>(std::max<std::uint64_t>(period_us / 2000, 100));
  // A period of 30000000 microseconds gives 15000 ms; the interval never drops below 100 ms.
  keep_alive_ = g_timeout_add(
      interval_ms,
      +[](gpointer) -> gboolean {
        sd_notify(0, "WATCHDOG=1");
        return G_SOURCE_CONTINUE;
      },
      nullptr);
}

void ServiceNotifier::stopping() { sd_notify(0, "STOPPING=1"); }

}  // namespace platform
