#pragma once

#include "platform/app/plugin.hpp"

namespace platform {

// Base directories of the user and of the application (following the XDG
// variables) and path arithmetic for the page.
class PathPlugin final : public Plugin {
 public:
  std::string name() const override { return "path"; }
  Result<CommandTable> init(App& app) override;
};

}  // namespace platform
