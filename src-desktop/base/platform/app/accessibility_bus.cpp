#include "platform/app/accessibility_bus.hpp"

#include <gio/gio.h>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

void start_accessibility_bus() {
  // The session bus connection is the process's shared one: the application registers on it later anyway.
  auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return;
  // Sending the call starts the service by D-Bus activation; no reply is waited for (nor wanted).
  auto message = GObjectPtr<GDBusMessage>::adopt(
      g_dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
  g_dbus_message_set_flags(message.get(), G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  g_dbus_connection_send_message(bus.get(), message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
}

}  // namespace platform
