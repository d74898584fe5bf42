#include "platform/services/menu/menu_plugin.hpp"

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "platform/app/application.hpp"
#include "platform/services/menu/native_image.hpp"
#include "platform/services/menu/native_menu.hpp"
#include "platform/services/menu/status_notifier_item.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// What one page may hold. A till shows one tray icon (a second for the odd
// status); icons are small, and the budget still leaves room for a few
// full-size (2048x2048, 16 MiB) images. Tray pixmaps are copies and count too.
constexpr std::size_t kMaxTrays = 4;
constexpr std::size_t kLiveImageBudget = 64 * 1024 * 1024;
constexpr std::size_t kMaxIconNameLength = 128;

struct Tray {
  std::unique_ptr<StatusNotifierItem> item;
  std::int64_t menu = 0;
  std::size_t pixmap_bytes = 0;
};

}  // namespace

struct MenuPlugin::State {
  App* app = nullptr;
  std::int64_t next_rid = 1;
  std::map<std::int64_t, std::unique_ptr<NativeMenu>> menus;
  std::map<std::int64_t, Tray> trays;
  std::map<std::int64_t, NativeImage> images;
  // Trays asked for and still waiting for the session bus.
  std::size_t trays_starting = 0;
  // Counts the pages: a tray a replaced page asked for is never shown.
  std::uint64_t page = 0;

  std::size_t live_image_bytes() const {
    std::size_t total = 0;
    for (const auto& [id, image] : images) total += image.bytes();
    for (const auto& [id, tray] : trays) total += tray.pixmap_bytes;
    return total;
  }
  std::size_t image_bytes_left() const {
    const std::size_t live = live_image_bytes();
    return live >= kLiveImageBudget ? 0 : kLiveImageBudget - live;
  }

  void drop_all() {
    ++page;
    trays.clear();
    menus.clear();
    images.clear();
  }

  Result<std::int64_t> rid(const Json& args, const char* name = "rid") const {
    if (!args.contains(name) || !args[name].is_number_integer()) {
      return make_error(std::string("invalid args `") + name + "`: expected a resource id");
    }
    return args[name].get<std::int64_t>();
  }

  Result<NativeMenu*> menu(const Json& args, const char* name = "rid") {
    auto id = rid(args, name);
    if (!id) return make_error(id.error());
    auto it = menus.find(id.value());
    if (it == menus.end()) return make_error("no menu " + std::to_string(id.value()));
    return it->second.get();
  }

  Result<Tray*> tray(const Json& args) {
    auto id = rid(args);
    if (!id) return make_error(id.error());
    auto it = trays.find(id.value());
    if (it == trays.end()) return make_error("no tray icon " + std::to_string(id.value()));
    return &it->second;
  }

  Result<const NativeImage*> image(const Json& args, const char* name = "rid") const {
    auto id = rid(args, name);
    if (!id) return make_error(id.error());
    auto it = images.find(id.value());
    if (it == images.end()) return make_error("no image " + std::to_string(id.value()));
    return &it->second;
  }

  void popup(std::int64_t menu_rid) {
    auto it = menus.find(menu_rid);
    GtkWindow* window = app->window(app->config().window.label);
    if (it != menus.end() && window != nullptr) it->second->popup(GTK_WIDGET(window));
  }
};

MenuPlugin::MenuPlugin() : state_(std::make_shared<State>()) {}

MenuPlugin::~MenuPlugin() { state_->drop_all(); }

// Menus, tray icons and images belong to the page that made them.
void MenuPlugin::on_page_replaced(App& /*app*/) { state_->drop_all(); }

bool valid_icon_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxIconNameLength || name.front() == '.' || name.front() == '-') return false;
  for (const char c : name) {
    if (!g_ascii_isalnum(c) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

namespace {

std::string optional_string(const Json& args, const char* name) {
  return args.contains(name) && args[name].is_string() ? args[name].get<std::string>() : "";
}

using Handler = std::function<Result<Json>(MenuPlugin::State&, const Json&)>;

CommandHandler on_state(const std::shared_ptr<MenuPlugin::State>& state, Handler handler) {
  return [state, handler = std::move(handler)](const Json& args, Responder responder) {
    auto result = handler(*state, args);
    if (!result) return responder.reject(result.error());
    responder.resolve(result.value());
  };
}

Result<Json> set_item(MenuPlugin::State& state, const Json& args, const char* field, bool boolean) {
  auto menu = state.menu(args);
  auto id = string_arg(args, "id");
  if (!menu || !id) return make_error(!menu ? menu.error() : id.error());
  if (!args.contains(field) || (boolean ? !args[field].is_boolean() : !args[field].is_string())) {
    return make_error(std::string("invalid args `") + field + "`");
  }
  if (auto set = menu.value()->set(id.value(), field, args[field]); !set) return make_error(set.error());
  return Json(nullptr);
}

// A tray icon is named from the icon theme ("icon"), drawn from an image ("image"), or both: the
// desktop shows the named one when its theme has it. The pixmap is a copy of the image's pixels.
struct TrayIconChoice {
  std::optional<std::string> name;
  std::vector<std::uint8_t> pixmap;
  int width = 0;
  int height = 0;
};

// `replaced` is what the tray being changed holds now, given back to the budget.
Result<TrayIconChoice> tray_icon(const MenuPlugin::State& state, const Json& args, std::size_t replaced = 0) {
  TrayIconChoice choice;
  if (args.contains("icon") && !args["icon"].is_null()) {
    auto name = string_arg(args, "icon");
    if (!name) return make_error(name.error());
    // The desktop looks the name up in its icon theme; a path would be read as a file.
    if (!valid_icon_name(name.value())) {
      return make_error("invalid icon name: a theme icon name is letters, digits, \"-\", \"_\" and \".\"");
    }
    choice.name = name.value();
  }
  if (args.contains("image") && !args["image"].is_null()) {
    auto image = state.image(args, "image");
    if (!image) return make_error(image.error());
    const std::size_t left = state.image_bytes_left() + replaced;
    if (image.value()->bytes() > left) return make_error(image_budget_error(image.value()->bytes(), left));
    choice.pixmap = image.value()->argb32_network_order();
    choice.width = image.value()->width();
    choice.height = image.value()->height();
  }
  if (!choice.name && choice.pixmap.empty()) return make_error("invalid args: a tray icon needs `icon` or `image`");
  return choice;
}

void apply_icon(Tray& tray, TrayIconChoice choice) {
  tray.item->set_icon(choice.name.value_or(""));
  tray.pixmap_bytes = choice.pixmap.size();
  tray.item->set_pixmap(choice.width, choice.height, std::move(choice.pixmap));
}

Result<NativeImage> image_from_args(const Json& args, std::size_t bytes_left) {
  if (args.contains("bytes")) {
    if (!args["bytes"].is_binary()) return make_error("invalid args `bytes`: expected bytes");
    const auto& bytes = args["bytes"].get_binary();
    return NativeImage::decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()), bytes_left);
  }
  if (!args.contains("rgba") || !args["rgba"].is_binary()) {
    return make_error("invalid args: an image needs `bytes` (PNG or JPEG) or `rgba` with `width` and `height`");
  }
  if (!args.contains("width") || !args["width"].is_number_integer() || !args.contains("height") ||
      !args["height"].is_number_integer()) {
    return make_error("invalid args: `rgba` needs integer `width` and `height`");
  }
  const auto width = args["width"].get<std::int64_t>();
  const auto height = args["height"].get<std::int64_t>();
  if (width > NativeImage::kMaxSide || height > NativeImage::kMaxSide || width <= 0 || height <= 0) {
    return make_error("invalid image size: " + std::to_string(width) + "x" + std::to_string(height));
  }
  const auto& rgba = args["rgba"].get_binary();
  if (rgba.size() > bytes_left) return make_error(image_budget_error(rgba.size(), bytes_left));
  return NativeImage::from_rgba(std::vector<std::uint8_t>(rgba.begin(), rgba.end()), static_cast<int>(width),
                                static_cast<int>(height));
}

// A tray icon asked for and waiting for the session bus; the main thread never waits on D-Bus.
struct TrayRequest {
  std::weak_ptr<MenuPlugin::State> state;
  std::uint64_t page = 0;
  StatusNotifierItem::Look look;
  std::int64_t menu = 0;
  Responder responder;

  // Counted as a tray until it is one or has failed.
  ~TrayRequest() {
    if (auto alive = state.lock()) --alive->trays_starting;
  }
};

void show_tray(std::unique_ptr<TrayRequest> request, GDBusConnection* connection) {
  auto state = request->state.lock();
  // The plugin, or the page that asked, is gone: the answer reaches nobody.
  if (!state || state->page != request->page) return request->responder.reject("the page that asked is gone");
  if (request->menu != 0 && state->menus.count(request->menu) == 0) request->menu = 0;
  const std::int64_t rid = state->next_rid++;
  const std::string path = "/StatusNotifierItem/tray" + std::to_string(rid);
  std::weak_ptr<MenuPlugin::State> weak = state;
  const std::size_t pixmap_bytes = request->look.pixmap.size();
  auto item = std::make_unique<StatusNotifierItem>(
      connection, path, std::move(request->look), [weak, rid](const std::string& kind, int x, int y) {
        auto state = weak.lock();
        if (!state) return;
        auto tray = state->trays.find(rid);
        if (tray == state->trays.end()) return;
        if (kind == "context" && tray->second.menu != 0) state->popup(tray->second.menu);
        state->app->emit("tray://activated", Json{{"tray", rid}, {"kind", kind}, {"x", x}, {"y", y}});
      });
  if (auto exported = item->export_object(); !exported) return request->responder.reject(exported.error());
  StatusNotifierItem* registering = item.get();
  state->trays[rid] = Tray{std::move(item), request->menu, pixmap_bytes};
  auto pending = std::make_shared<Responder>(std::move(request->responder));
  request.reset();
  registering->register_with_watcher([weak, rid, pending](Result<void> registered) {
    auto state = weak.lock();
    if (!registered) {
      if (state) state->trays.erase(rid);
      return pending->reject(registered.error());
    }
    pending->resolve(rid);
  });
}

void on_watcher_answer(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<TrayRequest> request(static_cast<TrayRequest*>(data));
  auto* connection = G_DBUS_CONNECTION(source);
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(connection, result, &raw);
  GErrorPtr error(raw);
  gboolean present = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &present);
    g_variant_unref(reply);
  }
  if (!present) {
    return request->responder.reject(
        "tray icons are not available: no StatusNotifier watcher (org.kde.StatusNotifierWatcher) on the session bus");
  }
  show_tray(std::move(request), connection);
}

void on_session_bus(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  std::unique_ptr<TrayRequest> request(static_cast<TrayRequest*>(data));
  GError* raw = nullptr;
  auto connection = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, &raw));
  GErrorPtr error(raw);
  if (!connection) {
    return request->responder.reject(std::string("tray icons need a session bus: ") +
                                     (error ? error->message : "unknown error"));
  }
  StatusNotifierItem::ask_watcher_present(connection.get(), on_watcher_answer, request.release());
}

void new_tray(const std::shared_ptr<MenuPlugin::State>& state, const Json& args, Responder responder) {
  if (state->trays.size() + state->trays_starting >= kMaxTrays) {
    return responder.reject("too many tray icons: at most " + std::to_string(kMaxTrays) + " at a time");
  }
  auto icon = tray_icon(*state, args);
  if (!icon) return responder.reject(icon.error());
  std::int64_t menu = 0;
  if (args.contains("menu") && !args["menu"].is_null()) {
    auto found = state->menu(args, "menu");
    if (!found) return responder.reject(found.error());
    menu = args["menu"].get<std::int64_t>();
  }
  StatusNotifierItem::Look look{state->app->config().identifier, optional_string(args, "title"),
                                icon.value().name.value_or(""), optional_string(args, "tooltip")};
  look.pixmap = std::move(icon.value().pixmap);
  look.pixmap_width = icon.value().width;
  look.pixmap_height = icon.value().height;
  if (look.title.empty()) look.title = state->app->config().product_name;
  ++state->trays_starting;
  auto* request = new TrayRequest{state, state->page, std::move(look), menu, std::move(responder)};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, request);
}

}  // namespace

Result<CommandTable> MenuPlugin::init(App& app) {
  state_->app = &app;
  auto state = state_;
  std::weak_ptr<State> weak = state_;
  CommandTable table{"menu", {}};
  auto add = [&table](const char* name, CommandHandler handler) {
    table.commands.push_back({name, std::move(handler)});
  };

  add("menu.new", on_state(state, [weak](State& s, const Json& args) -> Result<Json> {
        const std::int64_t rid = s.next_rid;
        auto menu = std::make_unique<NativeMenu>(
            s.app->gtk_application(), rid, [weak, rid](const std::string& id, const Json& checked) {
              if (auto state = weak.lock()) {
                state->app->emit("menu://activated", Json{{"menu", rid}, {"id", id}, {"checked", checked}});
              }
            });
        if (auto added = menu->append(args.contains("items") ? args["items"] : Json::array()); !added) {
          return make_error(added.error());
        }
        s.menus[rid] = std::move(menu);
        ++s.next_rid;
        return Json(rid);
      }));
  add("menu.append", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto menu = s.menu(args);
        if (!menu) return make_error(menu.error());
        if (auto added = menu.value()->append(args.contains("items") ? args["items"] : Json()); !added) {
          return make_error(added.error());
        }
        return Json(nullptr);
      }));
  add("menu.items", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto menu = s.menu(args);
        if (!menu) return make_error(menu.error());
        return menu.value()->items();
      }));
  add("menu.set_text", on_state(state, [](State& s, const Json& args) { return set_item(s, args, "text", false); }));
  add("menu.set_enabled",
      on_state(state, [](State& s, const Json& args) { return set_item(s, args, "enabled", true); }));
  add("menu.set_checked",
      on_state(state, [](State& s, const Json& args) { return set_item(s, args, "checked", true); }));
  add("menu.popup", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto menu = s.menu(args);
        if (!menu) return make_error(menu.error());
        s.popup(args["rid"].get<std::int64_t>());
        return Json(nullptr);
      }));

  add("tray.new", [state](const Json& args, Responder responder) { new_tray(state, args, std::move(responder)); });
  add("tray.set_icon", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto tray = s.tray(args);
        if (!tray) return make_error(tray.error());
        auto icon = tray_icon(s, args, tray.value()->pixmap_bytes);
        if (!icon) return make_error(icon.error());
        apply_icon(*tray.value(), std::move(icon).value());
        return Json(nullptr);
      }));
  add("tray.set_tooltip", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto tray = s.tray(args);
        auto tooltip = string_arg(args, "tooltip");
        if (!tray || !tooltip) return make_error(!tray ? tray.error() : tooltip.error());
        tray.value()->item->set_tooltip(tooltip.value());
        return Json(nullptr);
      }));
  add("tray.set_title", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto tray = s.tray(args);
        auto title = string_arg(args, "title");
        if (!tray || !title) return make_error(!tray ? tray.error() : title.error());
        tray.value()->item->set_title(title.value());
        return Json(nullptr);
      }));
  add("tray.set_menu", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto tray = s.tray(args);
        if (!tray) return make_error(tray.error());
        std::int64_t menu = 0;
        if (args.contains("menu") && !args["menu"].is_null()) {
          auto found = s.menu(args, "menu");
          if (!found) return make_error(found.error());
          menu = args["menu"].get<std::int64_t>();
        }
        tray.value()->menu = menu;
        return Json(nullptr);
      }));
  add("image.new", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto image = image_from_args(args, s.image_bytes_left());
        if (!image) return make_error(image.error());
        const std::int64_t rid = s.next_rid++;
        s.images.emplace(rid, std::move(image).value());
        return Json(rid);
      }));
  add("image.size", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto image = s.image(args);
        if (!image) return make_error(image.error());
        return Json{{"width", image.value()->width()}, {"height", image.value()->height()}};
      }));
  add("image.rgba", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto image = s.image(args);
        if (!image) return make_error(image.error());
        return Json::binary(image.value()->rgba());
      }));
  add("resources.close", on_state(state, [](State& s, const Json& args) -> Result<Json> {
        auto rid = s.rid(args);
        if (!rid) return make_error(rid.error());
        if (s.trays.erase(rid.value()) == 0 && s.menus.erase(rid.value()) == 0 && s.images.erase(rid.value()) == 0) {
          return make_error("no resource " + std::to_string(rid.value()));
        }
        for (auto& [id, tray] : s.trays) {
          if (tray.menu == rid.value()) tray.menu = 0;
        }
        return Json(nullptr);
      }));
  return table;
}

}  // namespace platform
