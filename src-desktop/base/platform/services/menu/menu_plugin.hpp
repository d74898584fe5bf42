#pragma once

#include <memory>
#include <string_view>

#include "platform/app/plugin.hpp"

namespace platform {

// Native menus, tray icons and images, held as resources the page refers to
// by id and closes with "resources.close". Activations reach the page as events:
// "menu://activated" {menu, id, checked} and "tray://activated" {tray, kind, x, y}.
class MenuPlugin final : public Plugin {
 public:
  MenuPlugin();
  ~MenuPlugin() override;

  std::string name() const override { return "menu"; }
  Result<CommandTable> init(App& app) override;
  void on_page_replaced(App& app) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Icon names are published to the desktop, which reads them as theme names or
// paths: only theme names pass (letters, digits, "-", "_", "." and no leading dot).
bool valid_icon_name(std::string_view name);

}  // namespace platform
