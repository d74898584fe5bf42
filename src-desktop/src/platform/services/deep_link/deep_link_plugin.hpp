#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/plugin.hpp"

namespace platform {

// Deep links: the URLs this process was started with ("deep_link.get_current"),
// the "deep-link://new-url" event for URLs handed over later by a second start,
// and registration of the schemes with the desktop.
class DeepLinkPlugin final : public Plugin {
 public:
  static constexpr const char* kOpenUrlEvent = "deep-link://new-url";

  std::string name() const override { return "deep-link"; }
  Result<CommandTable> init(App& app) override;
  void on_second_instance(App& app, const std::vector<std::string>& args) override;
};

// Makes this executable's desktop entry the default handler of
// "x-scheme-handler/<scheme>": the entry its package installed when it runs
// installed, otherwise one it writes for itself in the user's data directory.
Result<void> register_deep_link_schemes(const App& app);

}  // namespace platform
