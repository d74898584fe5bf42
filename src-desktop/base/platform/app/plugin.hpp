#pragma once

#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace platform {

class App;

// A native service offered to the page. Plugins are initialised in
// registration order once the application is built.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Registers commands and prepares the service.
  virtual Result<void> init(App& app) = 0;
  // Arguments handed over by a second start of the program.
  virtual void on_second_instance(App& /*app*/, const std::vector<std::string>& /*args*/) {}
};

}  // namespace platform
