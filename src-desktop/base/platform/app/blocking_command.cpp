/*
 * Wraps blocking work as command handlers. Each call packs the work, a copy of its arguments and
 * the responder into a job for a queue or the blocking pool; the job runs the work and returns a
 * continuation that gives the answer.
 */
#include "platform/app/blocking_command.hpp"

#include "platform/runtime/task_runtime.hpp"

namespace platform {

namespace {

// The job both kinds run: the work where the job runs, the answer on the main context.
std::function<MainContinuation()> answering_job(BlockingCommand work, nlohmann::json args, Responder responder) {
  // A std::function needs a copyable callable, so the job and its continuation share one responder
  // through this pointer.
  auto pending = std::make_shared<Responder>(std::move(responder));
  return [work = std::move(work), args = std::move(args), pending]() -> MainContinuation {
    auto result = std::make_shared<Result<nlohmann::json>>(work(args));
    return [result, pending] {
      if (result->ok()) {
        pending->resolve(result->value());
      } else {
        pending->reject(result->error());
      }
    };
  };
}

}  // namespace

CommandHandler queued_command(std::shared_ptr<SerialQueue> queue, BlockingCommand work) {
  return [queue = std::move(queue), work = std::move(work)](const nlohmann::json& args, Responder responder) {
    // `work` is copied, not moved, because the handler may be called again.
    queue->push(answering_job(work, args, std::move(responder)));
  };
}

CommandHandler blocking_command(BlockingCommand work) {
  return [work = std::move(work)](const nlohmann::json& args, Responder responder) {
    spawn_blocking(answering_job(work, args, std::move(responder)));
  };
}

}  // namespace platform
