#pragma once

#include "platform/app/plugin.hpp"

namespace platform {

// What the application is: name, version, identifier, how it was packaged
// and the version of the web-view framework.
class AppInfoPlugin final : public Plugin {
 public:
  std::string name() const override { return "app"; }
  Result<CommandTable> init(App& app) override;
};

}  // namespace platform
