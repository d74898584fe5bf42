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
  Result<void> init(App& app) override;
  void on_second_instance(App& app, const std::vector<std::string>& args) override;
};

// Writes a desktop entry that opens this executable for the schemes and makes
// it the default handler of "x-scheme-handler/<scheme>".
Result<void> register_deep_link_schemes(const App& app);

}  // namespace platform
