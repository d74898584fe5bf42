#pragma once

#include <memory>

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

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
