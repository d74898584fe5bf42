/*
 * Answers the page's `app.*` commands: facts about the application, the update restart, and the
 * registration of event listeners. `init` stores the `App` in a shared `State` and returns a table
 * of handlers, some of which hold that state. Registering a listener also starts watching page
 * loads, so that a newly committed document clears the list. The focus signal is connected and
 * disconnected by the callbacks given to `AppListeners`, and each change is emitted to the page.
 */
#include "platform/services/app_info/app_info_plugin.hpp"

#include <glib.h>
#include <webkit2/webkit2.h>

#include "platform/app/application.hpp"
#include "platform/services/app_info/app_listeners.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// `value` runs on every call, not once at registration, so a changing answer such as
// `app.update_pending` is current each time.
CommandHandler answer(std::function<Json()> value) {
  return [value = std::move(value)](const Json&, Responder responder) { responder.resolve(value()); };
}

// Only an AppImage announces itself to the running program.
Json bundle_type() {
  if (g_getenv("APPIMAGE") != nullptr) return "appimage";
  return nullptr;
}

// A signal connection on an object that may be gone by the time it is undone.
struct SignalLink {
  GObject* object = nullptr;
  gulong id = 0;

  void connect(gpointer target, const char* signal, GCallback callback, gpointer data) {
    // Drops an earlier connection first; overwriting `id` would leave the old handler connected
    // with no way to remove it.
    disconnect();
    object = G_OBJECT(target);
    id = g_signal_connect(object, signal, callback, data);
    // GObject writes null into `object` when the target goes away. It keeps the address of this
    // field, so a connected link must not be moved or copied.
    g_object_add_weak_pointer(object, reinterpret_cast<gpointer*>(&object));
  }
  void disconnect() {
    if (object != nullptr) {
      g_signal_handler_disconnect(object, id);
      // Unregistered while `object` still names the target; otherwise GObject would later write to
      // a field that may no longer exist.
      g_object_remove_weak_pointer(object, reinterpret_cast<gpointer*>(&object));
    }
    object = nullptr;
    id = 0;
  }
};

}  // namespace

// Shared by the plugin and its listener commands. Signal handlers receive a raw pointer to it, so
// its connections have to be undone before it is gone.
struct AppInfoPlugin::State {
  App* app = nullptr;
  std::unique_ptr<AppListeners> listeners;
  SignalLink focus;
  SignalLink page_loads;

  GtkWindow* main_window() const { return app->window(app->config().window.label); }

  void start_focus() {
    GtkWindow* window = main_window();
    if (window == nullptr) return;
    focus.connect(
        window, "notify::is-active", G_CALLBACK(+[](GtkWindow* w, GParamSpec*, gpointer data) {
          // Comparing with `FALSE` turns GLib's integer boolean into a `bool`, so the page
          // receives `true` or `false` and not 1 or 0.
          static_cast<State*>(data)->app->emit("app://focus", Json{{"focused", gtk_window_is_active(w) != FALSE}});
        }),
        this);
  }

  // Listeners belong to the document that registered them.
  void watch_page_loads() {
    // One connection is enough per view. When the view is destroyed the link's weak pointer
    // becomes null, and the next registration connects to the view then in place.
    if (page_loads.object != nullptr) return;
    WebKitWebView* view = app->web_view(app->config().window.label);
    if (view == nullptr) return;
    page_loads.connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         // At the commit the new document takes over from the old one; earlier
                         // load events still concern a page whose listeners are in use.
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<State*>(data)->listeners->clear();
                       }),
                       this);
  }

  ~State() {
    // Listeners go first because their callbacks use `focus`. Left to member order, `focus` would
    // be destroyed before them.
    listeners.reset();
    focus.disconnect();
    page_loads.disconnect();
  }
};

AppInfoPlugin::AppInfoPlugin() : state_(std::make_shared<State>()) {}
AppInfoPlugin::~AppInfoPlugin() = default;

Result<CommandTable> AppInfoPlugin::init(App& app) {
  state_->app = &app;
  // The callbacks stored in `listeners` take a raw pointer: `State` owns them, and a shared
  // pointer would form a cycle that keeps it alive forever.
  State* raw = state_.get();
  state_->listeners = std::make_unique<AppListeners>(std::map<std::string, AppListeners::Source, std::less<>>{
      {"focus", {[raw] { raw->start_focus(); }, [raw] { raw->focus.disconnect(); }}},
  });
  // Copied into the listener commands, so the state lives as long as the table even if the plugin
  // is destroyed earlier. `app` and `config` are captured by reference and must outlive the table.
  auto state = state_;
  const AppConfig& config = app.config();
  return CommandTable{"app",
                      {
                          {"app.name", answer([&config] { return Json(config.product_name); })},
                          {"app.version", answer([&config] { return Json(config.version); })},
                          {"app.build_id", answer([&config] { return Json(config.build_id); })},
                          {"app.identifier", answer([&config] { return Json(config.identifier); })},
                          {"app.bundle_type", answer(bundle_type)},
                          {"app.framework_version", answer([] {
                             // These functions report the library loaded at run time, which can
                             // differ from the headers used for the build.
                             return Json(std::to_string(webkit_get_major_version()) + "." +
                                         std::to_string(webkit_get_minor_version()) + "." +
                                         std::to_string(webkit_get_micro_version()));
                           })},
                          {"app.supports_multiple_windows", answer([] { return Json(false); })},
                          {"app.update_pending", answer([&app] { return Json(app.update_pending()); })},
                          // The page calls it once the terminal is idle (no sale, no unsent form, outbox empty).
                          {"app.restart_for_update",
                           [&app](const Json&, Responder responder) {
                             auto restarting = app.restart_for_update();
                             if (!restarting) return responder.reject(restarting.error());
                             responder.resolve(nullptr);
                           }},
                          {"app.register_listener",
                           [state](const Json& args, Responder responder) {
                             auto event = string_arg(args, "event");
                             if (!event) return responder.reject(event.error());
                             // Watching begins before the listener is added, so no registered
                             // listener is left without the handler that clears it, provided the
                             // view exists.
                             state->watch_page_loads();
                             auto id = state->listeners->add(event.value());
                             if (!id) return responder.reject(id.error());
                             responder.resolve(id.value());
                           }},
                          {"app.remove_listener",
                           [state](const Json& args, Responder responder) {
                             // Presence is tested first because indexing a constant JSON object
                             // with an absent key is undefined. The type test keeps `get` from
                             // throwing on a string or from cutting 1.5 down to 1.
                             if (!args.contains("id") || !args["id"].is_number_integer()) {
                               return responder.reject("invalid args `id`: expected an integer");
                             }
                             auto removed = state->listeners->remove(args["id"].get<std::int64_t>());
                             if (!removed) return responder.reject(removed.error());
                             responder.resolve(nullptr);
                           }},
                      }};
}

}  // namespace platform
