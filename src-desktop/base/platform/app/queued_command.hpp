#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"
#include "platform/runtime/serial_queue.hpp"

namespace platform {

using BlockingCommand = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;

// Registers a command whose work runs on `queue` (off the main thread, in call
// order); the answer reaches the page from the main thread.
Result<void> add_queued_command(CommandRegistry& commands, const std::string& name,
                                std::shared_ptr<SerialQueue> queue, BlockingCommand work);

}  // namespace platform
