#pragma once

#include "platform/app/plugin.hpp"

namespace platform {

// Reads and actions on the application's windows, addressed by label ("label"
// argument, the main window when left out). Sizes and positions are in logical
// pixels; monitors come from GDK.
class WindowPlugin final : public Plugin {
 public:
  std::string name() const override { return "window"; }
  Result<CommandTable> init(App& app) override;
};

}  // namespace platform
