#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/app/plugin.hpp"

namespace platform::fetch {

// The HTTP fetch bridge: http.fetch performs a request for the page without the
// web view's cross-origin limits, only inside the configured scope;
// http.fetch_cancel aborts one by its request id.
class FetchPlugin final : public Plugin {
 public:
  explicit FetchPlugin(std::optional<std::filesystem::path> extra_ca_file = std::nullopt);
  ~FetchPlugin() override;

  std::string name() const override { return "http"; }
  Result<CommandTable> init(App& app) override;

  struct State;

 private:
  std::optional<std::filesystem::path> extra_ca_file_;
  std::shared_ptr<State> state_;
};

}  // namespace platform::fetch
