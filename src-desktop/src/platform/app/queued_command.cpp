/*
 * Wraps blocking work as a command handler: the worker computes a result, and the continuation it
 * returns settles the responder.
 */
#include "platform/app/queued_command.hpp"

namespace platform {

CommandHandler queued_command(std::shared_ptr<SerialQueue> queue, BlockingCommand work) {
  return [queue = std::move(queue), work = std::move(work)](const nlohmann::json& args, Responder responder) {
    // Shared because std::function needs copyable closures, and both lambdas must reach the one
    // responder.
    auto pending = std::make_shared<Responder>(std::move(responder));
    queue->push([work, args, pending]() -> MainContinuation {
      auto result = std::make_shared<Result<nlohmann::json>>(work(args));
      return [result, pending] {
        if (result->ok()) {
          pending->resolve(result->value());
        } else {
          pending->reject(result->error());
        }
      };
    });
  };
}

}  // namespace platform
