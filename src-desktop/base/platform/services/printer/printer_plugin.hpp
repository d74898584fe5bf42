#pragma once

#include <memory>

#include "platform/app/plugin.hpp"

namespace platform::printer {

// The printer command group: the printers the system knows, pages printed without a dialog, raw ESC/POS jobs,
// the cash drawer and the receipt printer's status, and which printer is this terminal's receipt printer.
class PrinterPlugin final : public Plugin {
 public:
  std::string name() const override { return "printer"; }
  Result<CommandTable> init(App& app) override;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::printer
