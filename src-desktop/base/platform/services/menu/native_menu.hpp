#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/gobject_ptr.hpp"
#include "platform/core/result.hpp"

using GMenu = struct _GMenu;
using GMenuModel = struct _GMenuModel;
using GtkApplication = struct _GtkApplication;
using GtkWidget = struct _GtkWidget;
using GSimpleAction = struct _GSimpleAction;

namespace platform {

// A native menu built from the page's item list:
//   {"id", "text", "enabled"?, "checked"?, "items"?} or {"separator": true}.
// Each item is an action of the application ("app.menu-<menu>-<n>"), so the
// menu works as a popup, in a tray and for anyone who activates the action.
class NativeMenu {
 public:
  using OnActivate = std::function<void(const std::string& id, const nlohmann::json& checked)>;

  NativeMenu(GtkApplication* app, std::int64_t rid, OnActivate on_activate);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  Result<void> append(const nlohmann::json& items);
  Result<void> set(const std::string& id, const char* field, const nlohmann::json& value);
  const nlohmann::json& items() const { return items_; }
  GMenuModel* model() const;
  // Pops the menu up at the pointer over `anchor`.
  void popup(GtkWidget* anchor);

 private:
  Result<void> validate(const nlohmann::json& items, std::map<std::string, int>& ids) const;
  void rebuild();
  void fill(GMenu* into, const nlohmann::json& items);
  GSimpleAction* action_for(const nlohmann::json& item);

  GtkApplication* app_;
  std::int64_t rid_;
  OnActivate on_activate_;
  nlohmann::json items_ = nlohmann::json::array();
  GObjectPtr<GMenu> model_;
  std::map<std::string, std::string> actions_;  // item id -> action name
  // Action names are never reused: a reused name would hand one item's action to another.
  std::uint64_t next_action_ = 0;
  GtkWidget* popup_ = nullptr;
};

}  // namespace platform
