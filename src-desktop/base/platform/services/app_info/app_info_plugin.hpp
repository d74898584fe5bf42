#pragma once

#include <memory>

#include "platform/app/plugin.hpp"

namespace platform {

// What the application is: name, version, identifier, how it was packaged
// and the version of the web-view framework; and the page's listeners for
// application events, delivered as "app://<event>" host events:
//   "focus" {focused}: the application's window gained or lost the input focus.
// A page that loads anew starts with no listeners.
class AppInfoPlugin final : public Plugin {
 public:
  AppInfoPlugin();
  ~AppInfoPlugin() override;

  std::string name() const override { return "app"; }
  Result<CommandTable> init(App& app) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
