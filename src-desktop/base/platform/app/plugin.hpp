#pragma once

#include <string>
#include <vector>

#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"

namespace platform {

class App;

struct PluginCommand {
  std::string name;
  CommandHandler handler;
};

// What a plugin offers the page, named once: the permission group that grants
// it and every command of the group. The application registers the commands
// and grants the group from this table.
struct CommandTable {
  std::string group;
  std::vector<PluginCommand> commands;
};

// A native service offered to the page. Plugins are initialised in
// registration order once the application is built.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string name() const = 0;
  // Prepares the service and gives its commands.
  virtual Result<CommandTable> init(App& app) = 0;
  // Arguments handed over by a second start of the program.
  virtual void on_second_instance(App& /*app*/, const std::vector<std::string>& /*args*/) {}
  // A new page has replaced the old one in the main window (a reload, a
  // crash recovery): what the old page created belongs to nobody now.
  virtual void on_page_replaced(App& /*app*/) {}
};

}  // namespace platform
