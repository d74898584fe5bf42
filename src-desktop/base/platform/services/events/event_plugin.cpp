/*
 * Offers the page commands to register and remove listeners and to emit events. An emit goes to
 * the host's own listeners first, and back to the page only if a page listener is registered for
 * that event. The command handlers share one state object with the plugin, which holds the
 * listener table and the application pointer; init must set that pointer before a command runs.
 * Replacing the page empties the table but leaves the handlers in place.
 */
#include "platform/services/events/event_plugin.hpp"

#include <glib.h>

#include <map>

#include "platform/app/application.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

struct Listener {
  std::string event;
  std::string window;
};

}  // namespace

// Held by shared pointer in the plugin and in each command handler, so it lives as long as the
// last of them.
struct EventPlugin::State {
  App* app = nullptr;
  std::map<std::int64_t, Listener> listeners;
  // Not reset when the page is replaced, so an id held by an old document cannot remove a listener
  // of the new one.
  std::int64_t next_id = 1;

  // A null `window` matches a listener of any window; otherwise the label must match as well.
  bool has_listener(const std::string& event, const std::string* window) const {
    for (const auto& [id, listener] : listeners) {
      if (listener.event == event && (window == nullptr || listener.window == *window)) return true;
    }
    return false;
  }
};

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    // The ASCII test ignores the locale, so accented letters are refused byte by byte.
    // "caixa:venda" passes, while "caixa venda" fails at the space.
    if (!g_ascii_isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  }
  return true;
}

EventPlugin::EventPlugin() : state_(std::make_shared<State>()) {}

EventPlugin::~EventPlugin() = default;

// Listeners belong to the document that registered them.
void EventPlugin::on_page_replaced(App& /*app*/) { state_->listeners.clear(); }

namespace {

Result<std::string> event_arg(const Json& args) {
  auto event = string_arg(args, "event");
  if (!event) return event;
  if (!valid_event_name(event.value())) return make_error("invalid event name: " + event.value());
  return event;
}

// Falls back to the configured window's label when the key is absent. A key that is present but
// does not hold a string is an error, and either way the window must exist.
Result<std::string> window_arg(const App& app, const Json& args, const char* name) {
  std::string label = app.config().window.label;
  if (args.contains(name)) {
    auto given = string_arg(args, name);
    if (!given) return given;
    label = given.value();
  }
  if (app.window(label) == nullptr) return make_error("no window labelled " + label);
  return label;
}

// An event without a payload carries null, so listeners always receive a value.
Json payload_of(const Json& args) { return args.contains("payload") ? args["payload"] : Json(nullptr); }

}  // namespace

Result<CommandTable> EventPlugin::init(App& app) {
  state_->app = &app;
  // The handlers capture this local copy by value; naming the member instead would tie them to the
  // plugin's `this`.
  auto state = state_;
  return CommandTable{"event",
                      {
                          {"event.listen",
                           [state](const Json& args, Responder responder) {
                             auto event = event_arg(args);
                             if (!event) return responder.reject(event.error());
                             auto window = window_arg(*state->app, args, "target");
                             if (!window) return responder.reject(window.error());
                             const auto id = state->next_id++;
                             state->listeners[id] = {event.value(), window.value()};
                             responder.resolve(id);
                           }},
                          {"event.unlisten",
                           [state](const Json& args, Responder responder) {
                             if (!args.contains("id") || !args["id"].is_number_integer()) {
                               return responder.reject("invalid args `id`: expected an integer");
                             }
                             // Erasing an unknown id does nothing, so a repeated unlisten still
                             // resolves.
                             state->listeners.erase(args["id"].get<std::int64_t>());
                             responder.resolve(nullptr);
                           }},
                          {"event.emit",
                           [state](const Json& args, Responder responder) {
                             auto event = event_arg(args);
                             if (!event) return responder.reject(event.error());
                             const Json payload = payload_of(args);
                             state->app->host_events().deliver(event.value(), std::nullopt, payload);
                             // The null window asks for a listener in any window, since this emit
                             // names no target.
                             if (state->has_listener(event.value(), nullptr)) state->app->emit(event.value(), payload);
                             responder.resolve(nullptr);
                           }},
                          {"event.emit_to",
                           [state](const Json& args, Responder responder) {
                             auto event = event_arg(args);
                             if (!event) return responder.reject(event.error());
                             // Checked here because window_arg would quietly take the default
                             // window for an absent target, which suits listen but not an emit
                             // that must name its window.
                             if (!args.contains("target"))
                               return responder.reject("invalid args: missing required key target");
                             auto window = window_arg(*state->app, args, "target");
                             if (!window) return responder.reject(window.error());
                             const Json payload = payload_of(args);
                             state->app->host_events().deliver(event.value(), window.value(), payload);
                             // A listener for the same event in another window is not enough to
                             // send it to the page.
                             if (state->has_listener(event.value(), &window.value()))
                               state->app->emit(event.value(), payload);
                             responder.resolve(nullptr);
                           }},
                      }};
}

}  // namespace platform
