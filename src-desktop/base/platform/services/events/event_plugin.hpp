#pragma once

#include <memory>

#include "platform/app/plugin.hpp"

namespace platform {

// Events between host and page: the page registers listeners by event name
// and window label, and emits to every listener or to one window's. The host
// delivers an emitted event only to registered listeners; a page that loads
// anew starts with none.
class EventPlugin final : public Plugin {
 public:
  EventPlugin();
  ~EventPlugin() override;

  std::string name() const override { return "event"; }
  Result<CommandTable> init(App& app) override;
  void on_page_replaced(App& app) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Event names are letters, digits and "-", "/", ":", "_".
bool valid_event_name(std::string_view name);

}  // namespace platform
