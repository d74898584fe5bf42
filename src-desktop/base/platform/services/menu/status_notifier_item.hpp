#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/gobject_ptr.hpp"
#include "platform/core/result.hpp"

using GDBusConnection = struct _GDBusConnection;
using GObject = struct _GObject;
using GAsyncResult = struct _GAsyncResult;
using GAsyncReadyCallback = void (*)(GObject*, GAsyncResult*, void*);

namespace platform {

// A tray icon through the StatusNotifierItem protocol: an object on the
// session bus that the desktop's watcher ("org.kde.StatusNotifierWatcher")
// shows. Clicks arrive as method calls from the desktop.
class StatusNotifierItem {
 public:
  struct Look {
    std::string id;
    std::string title;
    std::string icon;
    std::string tooltip;
    // ARGB32 in network byte order; empty: the icon is only named.
    std::vector<std::uint8_t> pixmap;
    int pixmap_width = 0;
    int pixmap_height = 0;
  };
  // kind: "primary", "secondary" or "context"; x and y in screen coordinates.
  using OnClick = std::function<void(const std::string& kind, int x, int y)>;

  static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

  StatusNotifierItem(GDBusConnection* connection, std::string object_path, Look look, OnClick on_click);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Exports the object; registration with the watcher is `register_with_watcher`.
  Result<void> export_object();
  // Asks the watcher to show the item; `done` gets the outcome on the main thread.
  void register_with_watcher(std::function<void(Result<void>)> done);

  void set_icon(std::string icon);
  void set_pixmap(int width, int height, std::vector<std::uint8_t> argb);
  void set_tooltip(std::string tooltip);
  void set_title(std::string title);

  // Asks the bus whether a watcher owns its name; `done` gets the "(b)" reply
  // (g_dbus_connection_call_finish) on the calling thread's main context.
  static void ask_watcher_present(GDBusConnection* connection, GAsyncReadyCallback done, void* data);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
