/*
 * Keeps a menu in two linked forms: the page's JSON item list, which is the source, and a GMenu
 * model derived from it. Each change edits the JSON and then rebuilds the model's content,
 * creating application actions for new leaf items and reusing those already known by item id.
 * Activating an action leads through its stored target back to the menu's callback, with the item
 * id and, for check items, the new state. The actions live in the application's action map, so the
 * destructor has to take them out.
 */
#include "platform/services/menu/native_menu.hpp"

#include <gtk/gtk.h>

namespace platform {

namespace {

using Json = nlohmann::json;

// Searches depth first, looking inside a submenu before moving on to the next sibling. The pointer
// refers into the tree itself, so writes through it change the menu, and it is valid only until
// the list is altered.
Json* find_item(Json& items, const std::string& id) {
  for (auto& item : items) {
    if (item.value("id", "") == id) return &item;
    if (item.contains("items")) {
      if (Json* found = find_item(item["items"], id)) return found;
    }
  }
  return nullptr;
}

// Owned by the signal connection, which deletes it when the handler goes. `on_activate` points
// into the NativeMenu, so the action must be removed before that menu is gone.
struct ActionTarget {
  NativeMenu::OnActivate* on_activate;
  std::string id;
};

// An action with a state is a check item: its state is flipped first, so the callback receives the
// new value. A plain item has no state and reports null.
void on_action(GSimpleAction* action, GVariant* /*parameter*/, gpointer data) {
  auto* target = static_cast<ActionTarget*>(data);
  Json checked = nullptr;
  if (GVariant* state = g_action_get_state(G_ACTION(action)); state != nullptr) {
    const bool now = !g_variant_get_boolean(state);
    g_variant_unref(state);
    g_simple_action_set_state(action, g_variant_new_boolean(now));
    checked = now;
  }
  (*target->on_activate)(target->id, checked);
}

}  // namespace

NativeMenu::NativeMenu(GtkApplication* app, std::int64_t rid, OnActivate on_activate)
    : app_(app), rid_(rid), on_activate_(std::move(on_activate)), model_(GObjectPtr<GMenu>::adopt(g_menu_new())) {}

// The popup goes first because it displays the model and its actions. Removing the actions then
// prevents an activation from reaching a callback that no longer exists.
NativeMenu::~NativeMenu() {
  if (popup_ != nullptr) gtk_widget_destroy(popup_);
  for (const auto& [id, name] : actions_) g_action_map_remove_action(G_ACTION_MAP(app_), name.c_str());
}

// `ids` is shared through the recursion, so an id must be unique across the whole tree and not
// just within its own submenu. Separators are skipped before the id check and need neither id nor
// text.
Result<void> NativeMenu::validate(const Json& items, std::map<std::string, int>& ids) const {
  if (!items.is_array()) return make_error("invalid args `items`: expected a list of menu items");
  for (const auto& item : items) {
    if (!item.is_object()) return make_error("invalid menu item: expected an object");
    if (item.value("separator", false)) continue;
    if (!item.contains("id") || !item["id"].is_string() || item["id"].get_ref<const std::string&>().empty()) {
      return make_error("invalid menu item: missing id");
    }
    if (!item.contains("text") || !item["text"].is_string()) return make_error("invalid menu item: missing text");
    for (const char* flag : {"enabled", "checked"}) {
      if (item.contains(flag) && !item[flag].is_boolean()) return make_error(std::string("invalid menu item: ") + flag);
    }
    if (++ids[item["id"].get<std::string>()] > 1)
      return make_error("duplicate menu item id: " + item["id"].get<std::string>());
    if (item.contains("items")) {
      if (auto nested = validate(item["items"], ids); !nested) return nested;
    }
  }
  return {};
}

Result<void> NativeMenu::append(const Json& items) {
  if (!items.is_array()) return make_error("invalid args `items`: expected a list of menu items");
  // Works on a copy joined with the existing items, so a clash with an older id is found too. A
  // rejected list leaves the current menu untouched.
  Json all = items_;
  all.insert(all.end(), items.begin(), items.end());
  std::map<std::string, int> ids;
  if (auto valid = validate(all, ids); !valid) return valid;
  items_ = std::move(all);
  rebuild();
  return {};
}

// No validation runs here, so `value` must already have the type that validate demands for
// `field`.
Result<void> NativeMenu::set(const std::string& id, const char* field, const Json& value) {
  Json* item = find_item(items_, id);
  if (item == nullptr) return make_error("no menu item " + id);
  (*item)[field] = value;
  auto it = actions_.find(id);
  if (std::string_view(field) == "checked" && it != actions_.end()) {
    // A plain item becomes a check item: its action must carry a state.
    g_action_map_remove_action(G_ACTION_MAP(app_), it->second.c_str());
    // With the entry gone, the rebuild makes a new action under a new name. Erasing comes after
    // the removal, which still reads the name through the iterator.
    actions_.erase(it);
  }
  rebuild();
  return {};
}

// Expects a validated leaf item. The first call for an id creates its action, named like
// "menu-7-0" for menu 7; later rebuilds find the same one and only refresh its enabled flag and
// check state.
GSimpleAction* NativeMenu::action_for(const Json& item) {
  const std::string id = item["id"].get<std::string>();
  auto it = actions_.find(id);
  if (it == actions_.end()) {
    const std::string name = "menu-" + std::to_string(rid_) + "-" + std::to_string(next_action_++);
    GSimpleAction* action =
        item.contains("checked")
            ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(item["checked"].get<bool>()))
            : g_simple_action_new(name.c_str(), nullptr);
    g_signal_connect_data(
        action, "activate", G_CALLBACK(on_action), new ActionTarget{&on_activate_, id},
        [](gpointer data, GClosure*) { delete static_cast<ActionTarget*>(data); }, GConnectFlags(0));
    g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
    // The action map holds its own reference, so the pointer returned at the end is borrowed from
    // the map.
    g_object_unref(action);
    it = actions_.emplace(id, name).first;
  }
  auto* action = G_SIMPLE_ACTION(g_action_map_lookup_action(G_ACTION_MAP(app_), it->second.c_str()));
  g_simple_action_set_enabled(action, item.value("enabled", true));
  if (item.contains("checked")) g_simple_action_set_state(action, g_variant_new_boolean(item["checked"].get<bool>()));
  return action;
}

// Separators become section boundaries, as a GMenu has no separator item: A, separator, B gives
// two sections with one item each. The section being filled is appended when a separator or the
// end of the list is reached.
void NativeMenu::fill(GMenu* into, const Json& items) {
  auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
  for (const auto& item : items) {
    if (item.value("separator", false)) {
      g_menu_append_section(into, nullptr, G_MENU_MODEL(section.get()));
      section = GObjectPtr<GMenu>::adopt(g_menu_new());
      continue;
    }
    const std::string text = item["text"].get<std::string>();
    // A submenu entry only opens its children, so no action is created for its own id.
    if (item.contains("items")) {
      auto submenu = GObjectPtr<GMenu>::adopt(g_menu_new());
      fill(submenu.get(), item["items"]);
      g_menu_append_submenu(section.get(), text.c_str(), G_MENU_MODEL(submenu.get()));
      continue;
    }
    GSimpleAction* action = action_for(item);
    // Actions in the application's map are addressed with the "app." prefix; without it GTK would
    // not resolve the item.
    const std::string detailed = std::string("app.") + g_action_get_name(G_ACTION(action));
    g_menu_append(section.get(), text.c_str(), detailed.c_str());
  }
  g_menu_append_section(into, nullptr, G_MENU_MODEL(section.get()));
}

// Borrowed, and the same object for the menu's whole life, since rebuilds replace its content and
// not the model.
GMenuModel* NativeMenu::model() const { return G_MENU_MODEL(model_.get()); }

void NativeMenu::rebuild() {
  g_menu_remove_all(model_.get());
  fill(model_.get(), items_);
}

void NativeMenu::popup(GtkWidget* anchor) {
  if (popup_ == nullptr) {
    // Built once, because a GtkMenu made from a model follows later changes to it. Attaching it to
    // a widget lets GTK find the "app." actions through that widget's window.
    popup_ = gtk_menu_new_from_model(G_MENU_MODEL(model_.get()));
    gtk_menu_attach_to_widget(GTK_MENU(popup_), anchor, nullptr);
  }
  gtk_menu_popup_at_pointer(GTK_MENU(popup_), nullptr);
}

}  // namespace platform
