#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/plugin.hpp"
#include "platform/services/deep_link/deep_link_queue.hpp"

namespace platform {

// Deep links: "deep_link.get_current" hands the page every link not yet taken
// (the start link once, then those forwarded by later starts), the
// "deep-link://new-url" event tells the page that a second start forwarded
// some, and the schemes are registered with the desktop.
class DeepLinkPlugin final : public Plugin {
 public:
  static constexpr const char* kOpenUrlEvent = "deep-link://new-url";

  std::string name() const override { return "deep-link"; }
  Result<CommandTable> init(App& app) override;
  void on_second_instance(App& app, const std::vector<std::string>& args) override;

 private:
  std::shared_ptr<DeepLinkQueue> queue_;
};

// Makes this executable's desktop entry the default handler of
// "x-scheme-handler/<scheme>": the entry its package installed when it runs
// installed, otherwise one it writes for itself in the user's data directory.
Result<void> register_deep_link_schemes(const App& app);

}  // namespace platform
