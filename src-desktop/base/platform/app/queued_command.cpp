/*
 * Wraps blocking work as a page command: the registered handler only queues the job, and the
 * continuation that job returns settles the responder.
 */
#include "platform/app/queued_command.hpp"

namespace platform {

Result<void> add_queued_command(CommandRegistry& commands, const std::string& name,
                                std::shared_ptr<SerialQueue> queue, BlockingCommand work) {
  return commands.add(name, [queue = std::move(queue), work = std::move(work)](const nlohmann::json& args,
                                                                              Responder responder) {
    // Shared ownership lets the queued job and the continuation it returns hold the same
    // responder, so it survives until the answer is given.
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
  });
}

}  // namespace platform
