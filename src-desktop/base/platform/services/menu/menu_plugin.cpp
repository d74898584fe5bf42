#include "platform/services/menu/menu_plugin.hpp"

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <span>
#include <variant>

#include "platform/app/application.hpp"
#include "platform/services/menu/native_image.hpp"
#include "platform/services/menu/native_menu.hpp"
#include "platform/services/menu/status_notifier_item.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

struct Tray {
  std::unique_ptr<StatusNotifierItem> item;
  std::int64_t menu = 0;
};

}  // namespace

struct MenuPlugin::State {
  App* app = nullptr;
  std::int64_t next_rid = 1;
  std::map<std::int64_t, std::unique_ptr<NativeMenu>> menus;
  std::map<std::int64_t, Tray> trays;
  std::map<std::int64_t, NativeImage> images;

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

MenuPlugin::~MenuPlugin() {
  state_->images.clear();
  state_->trays.clear();
  state_->menus.clear();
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
// desktop shows the named one when its theme has it.
struct TrayIconChoice {
  std::optional<std::string> name;
  const NativeImage* image = nullptr;
};

Result<TrayIconChoice> tray_icon(const MenuPlugin::State& state, const Json& args) {
  TrayIconChoice choice;
  if (args.contains("icon") && !args["icon"].is_null()) {
    auto name = string_arg(args, "icon");
    if (!name) return make_error(name.error());
    choice.name = name.value();
  }
  if (args.contains("image") && !args["image"].is_null()) {
    auto image = state.image(args, "image");
    if (!image) return make_error(image.error());
    choice.image = image.value();
  }
  if (!choice.name && choice.image == nullptr) return make_error("invalid args: a tray icon needs `icon` or `image`");
  return choice;
}

void apply_icon(StatusNotifierItem& item, const TrayIconChoice& choice) {
  item.set_icon(choice.name.value_or(""));
  if (choice.image != nullptr) {
    item.set_pixmap(choice.image->width(), choice.image->height(), choice.image->argb32_network_order());
  } else {
    item.set_pixmap(0, 0, {});
  }
}

Result<NativeImage> image_from_args(const Json& args) {
  if (args.contains("bytes")) {
    if (!args["bytes"].is_binary()) return make_error("invalid args `bytes`: expected bytes");
    const auto& bytes = args["bytes"].get_binary();
    return NativeImage::decode(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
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
  return NativeImage::from_rgba(std::vector<std::uint8_t>(rgba.begin(), rgba.end()), static_cast<int>(width),
                                static_cast<int>(height));
}

void new_tray(const std::shared_ptr<MenuPlugin::State>& state, const Json& args, Responder responder) {
  auto icon = tray_icon(*state, args);
  if (!icon) return responder.reject(icon.error());
  std::int64_t menu = 0;
  if (args.contains("menu") && !args["menu"].is_null()) {
    auto found = state->menu(args, "menu");
    if (!found) return responder.reject(found.error());
    menu = args["menu"].get<std::int64_t>();
  }
  GError* raw = nullptr;
  auto connection = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErrorPtr bus_error(raw);
  if (!connection) return responder.reject(std::string("tray icons need a session bus: ") + bus_error->message);
  if (!StatusNotifierItem::watcher_present(connection.get())) {
    return responder.reject(
        "tray icons are not available: no StatusNotifier watcher (org.kde.StatusNotifierWatcher) on the session bus");
  }
  const std::int64_t rid = state->next_rid++;
  const std::string path = "/StatusNotifierItem/tray" + std::to_string(rid);
  StatusNotifierItem::Look look{state->app->config().identifier, optional_string(args, "title"),
                                icon.value().name.value_or(""), optional_string(args, "tooltip")};
  if (const NativeImage* image = icon.value().image; image != nullptr) {
    look.pixmap = image->argb32_network_order();
    look.pixmap_width = image->width();
    look.pixmap_height = image->height();
  }
  if (look.title.empty()) look.title = state->app->config().product_name;
  std::weak_ptr<MenuPlugin::State> weak = state;
  auto item = std::make_unique<StatusNotifierItem>(
      connection.get(), path, look, [weak, rid](const std::string& kind, int x, int y) {
        auto state = weak.lock();
        if (!state) return;
        auto tray = state->trays.find(rid);
        if (tray == state->trays.end()) return;
        if (kind == "context" && tray->second.menu != 0) state->popup(tray->second.menu);
        state->app->emit("tray://activated", Json{{"tray", rid}, {"kind", kind}, {"x", x}, {"y", y}});
      });
  if (auto exported = item->export_object(); !exported) return responder.reject(exported.error());
  StatusNotifierItem* registering = item.get();
  state->trays[rid] = Tray{std::move(item), menu};
  auto pending = std::make_shared<Responder>(std::move(responder));
  registering->register_with_watcher([weak, rid, pending](Result<void> registered) {
    auto state = weak.lock();
    if (!registered) {
      if (state) state->trays.erase(rid);
      return pending->reject(registered.error());
    }
    pending->resolve(rid);
  });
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
        auto icon = tray_icon(s, args);
        if (!icon) return make_error(icon.error());
        apply_icon(*tray.value()->item, icon.value());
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
        auto image = image_from_args(args);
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
