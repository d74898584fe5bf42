#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"
#include "platform/runtime/serial_queue.hpp"

namespace platform {

using BlockingCommand = std::function<Result<nlohmann::json>(const nlohmann::json& args)>;

// A command whose work runs on `queue` (off the main thread, in call order);
// the answer reaches the page from the main thread.
CommandHandler queued_command(std::shared_ptr<SerialQueue> queue, BlockingCommand work);

}  // namespace platform
