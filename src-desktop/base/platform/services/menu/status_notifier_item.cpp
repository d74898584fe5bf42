/*
 * Presents a tray icon as a D-Bus object that the desktop's tray host reads and calls. The current
 * appearance is kept in one Look: property reads are answered from it, and the setters update it
 * before emitting a signal that tells hosts to read again. Clicks arrive as method calls and are
 * passed to the click handler with a kind and coordinates. Export the object before registering it
 * with the watcher, since registration announces its path to hosts that will then query it.
 */
#include "platform/services/menu/status_notifier_item.hpp"

#include <gio/gio.h>

namespace platform {

namespace {

// Emitted signals carry this name, so it must stay equal to the interface name in the XML below.
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls against this description before invoking the handlers, so on_method
// can unpack its arguments without testing their types. A property added here also needs a branch
// in on_property, and a new method needs handling in on_method.
constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

}  // namespace

// Passed to GDBus as the raw user data of the registration, so its address must not change while
// the object is exported. Holding it behind a pointer ensures that.
struct StatusNotifierItem::Impl {
  GObjectPtr<GDBusConnection> connection;
  std::string path;
  Look look;
  OnClick on_click;
  // Zero means not exported, as GDBus never hands out zero for a successful registration.
  guint registration = 0;

  GVariant* pixmap() const {
    // Without pixels the property is still a valid, empty array of the declared type, which leaves
    // a host to use the icon name.
    if (look.pixmap.empty()) return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, look.pixmap.data(), look.pixmap.size(), 1);
    // The "@" takes the ready-made byte array as it is, and the enclosing variants take over the
    // floating references, so nothing is released here. A 2x2 icon yields one entry with 16 bytes.
    GVariant* entry = g_variant_new("(ii@ay)", look.pixmap_width, look.pixmap_height, bytes);
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &entry, 1);
  }

  // Broadcasts a signal without arguments. It carries no new value, so the look has to be updated
  // before this is called.
  void signal(const char* name) const {
    g_dbus_connection_emit_signal(connection.get(), nullptr, path.c_str(), kItemInterface, name, nullptr, nullptr);
  }

  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string name = method;
    if (name == "Activate" || name == "SecondaryActivate" || name == "ContextMenu") {
      gint x = 0;
      gint y = 0;
      g_variant_get(parameters, "(ii)", &x, &y);
      // The reply is sent before the handler runs, so the host does not wait for whatever the
      // handler does. It also consumes the invocation, which must be answered exactly once.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      self->on_click(name == "Activate" ? "primary" : name == "SecondaryActivate" ? "secondary" : "context", x, y);
      return;
    }
    // Scroll ends up here: it is acknowledged with an empty reply, so the caller does not run into
    // a timeout, but it produces no click event.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                               GError** /*error*/, gpointer data) {
    const auto* self = static_cast<Impl*>(data);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->look.id.c_str());
    if (name == "Title") return g_variant_new_string(self->look.title.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "IconName") return g_variant_new_string(self->look.icon.c_str());
    if (name == "IconPixmap") return self->pixmap();
    // False tells hosts that the item handles activation itself, so a primary click should arrive
    // as Activate instead of just opening a menu.
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "ToolTip") {
      // The four parts are icon name, icon pixmaps, title and text. The pixmap list is left empty,
      // so the tooltip's picture comes from the icon name alone.
      return g_variant_new("(s@a(iiay)ss)", self->look.icon.c_str(),
                           g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), self->look.title.c_str(),
                           self->look.tooltip.c_str());
    }
    return nullptr;
  }
};

StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection, std::string object_path, Look look,
                                       OnClick on_click)
    : impl_(std::make_unique<Impl>(Impl{GObjectPtr<GDBusConnection>::retain(connection), std::move(object_path),
                                        std::move(look), std::move(on_click)})) {}

StatusNotifierItem::~StatusNotifierItem() {
  // Must happen while Impl still exists, because the registered callbacks hold a plain pointer to
  // it. Impl is freed only after this body.
  if (impl_->registration != 0) g_dbus_connection_unregister_object(impl_->connection.get(), impl_->registration);
}

Result<void> StatusNotifierItem::export_object() {
  GError* raw = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &raw);
  if (node == nullptr) {
    GErrorPtr error(raw);
    return make_error(std::string("tray: ") + error->message);
  }
  static const GDBusInterfaceVTable vtable = {Impl::on_method, Impl::on_property, nullptr, {}};
  impl_->registration = g_dbus_connection_register_object(impl_->connection.get(), impl_->path.c_str(),
                                                          node->interfaces[0], &vtable, impl_.get(), nullptr, &raw);
  // Released on success and failure alike; a successful registration keeps its own reference to
  // the interface description.
  g_dbus_node_info_unref(node);
  if (impl_->registration == 0) {
    GErrorPtr error(raw);
    return make_error(std::string("tray: ") + error->message);
  }
  return {};
}

// Asynchronous: `done` is called once, with an empty result on success or with the error, which
// includes the 5-second timeout. NO_AUTO_START means a watcher that is not running gives an error
// instead of being launched.
void StatusNotifierItem::register_with_watcher(std::function<void(Result<void>)> done) {
  // Moved to the heap because the call returns before the reply arrives, and a C callback can
  // carry only a pointer.
  auto* callback = new std::function<void(Result<void>)>(std::move(done));
  g_dbus_connection_call(
      impl_->connection.get(), kWatcherName, "/StatusNotifierWatcher", kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", impl_->path.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes ownership back at once, so the function is freed on both the error and the success
        // path. The callback uses nothing from the item itself.
        std::unique_ptr<std::function<void(Result<void>)>> finish(
            static_cast<std::function<void(Result<void>)>*>(data));
        GError* raw = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
        if (reply == nullptr) {
          GErrorPtr error(raw);
          (*finish)(make_error(std::string("the StatusNotifier watcher refused the tray icon: ") + error->message));
          return;
        }
        g_variant_unref(reply);
        (*finish)({});
      },
      callback);
}

// A theme name and a pixmap are separate properties that share the NewIcon signal, and setting one
// leaves the other in place.
void StatusNotifierItem::set_icon(std::string icon) {
  impl_->look.icon = std::move(icon);
  impl_->signal("NewIcon");
}

// `argb` must hold width * height * 4 bytes in ARGB32 network order, as
// NativeImage::argb32_network_order returns them. Pixels and both sides are stored before the
// signal, so a host reading in response gets a matching set.
void StatusNotifierItem::set_pixmap(int width, int height, std::vector<std::uint8_t> argb) {
  impl_->look.pixmap = std::move(argb);
  impl_->look.pixmap_width = width;
  impl_->look.pixmap_height = height;
  impl_->signal("NewIcon");
}

void StatusNotifierItem::set_tooltip(std::string tooltip) {
  impl_->look.tooltip = std::move(tooltip);
  impl_->signal("NewToolTip");
}

void StatusNotifierItem::set_title(std::string title) {
  impl_->look.title = std::move(title);
  impl_->signal("NewTitle");
}

// Asks the bus daemon itself whether the name has an owner, which does not start a watcher. `done`
// has to finish the call and unpack a "(b)" reply, or handle an error such as the 2-second
// timeout.
void StatusNotifierItem::ask_watcher_present(GDBusConnection* connection, GAsyncReadyCallback done, void* data) {
  g_dbus_connection_call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, done, data);
}

}  // namespace platform
