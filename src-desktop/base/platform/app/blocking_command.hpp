#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"
#include "platform/runtime/serial_queue.hpp"

namespace platform {

// The work of a command that blocks (disk, SQLite, a child process): it runs off the main thread and
// touches nothing the main thread owns.
using BlockingCommand = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;

// A command whose work runs on `queue`, one call at a time in call order; the answer reaches the page from
// the main thread.
CommandHandler queued_command(std::shared_ptr<SerialQueue> queue, BlockingCommand work);

// A command whose calls share no state and may overlap: the work runs on the blocking pool; the answer reaches
// the page from the main thread.
CommandHandler blocking_command(BlockingCommand work);

}  // namespace platform
