/*
 * Passes the first answer to its callback and drops later ones; a moved-from Responder has no
 * state_ and stays silent.
 */
#include "platform/bridge/responder.hpp"

namespace platform {

Responder::Responder(ResolveFn resolve, RejectFn reject)
    : state_(std::make_unique<State>(State{std::move(resolve), std::move(reject)})) {}

Responder::~Responder() {
  if (state_ && !state_->answered) reject("command dropped without an answer");
}

void Responder::resolve(const nlohmann::json& value) {
  if (!state_ || state_->answered) return;
  // Set before the callback runs, so a callback that throws or re-enters cannot lead to a second
  // answer.
  state_->answered = true;
  state_->resolve(value);
}

void Responder::reject(const std::string& message) {
  if (!state_ || state_->answered) return;
  state_->answered = true;
  state_->reject(message);
}

}  // namespace platform
