#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// Answers one command call exactly once: the first resolve or reject wins, and
// a responder dropped without an answer rejects the call.
class Responder {
 public:
  using ResolveFn = std::function<void(const nlohmann::json&)>;
  using RejectFn = std::function<void(const std::string&)>;

  Responder(ResolveFn resolve, RejectFn reject);
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(const nlohmann::json& value = nullptr);
  void reject(const std::string& message);

 private:
  struct State {
    ResolveFn resolve;
    RejectFn reject;
    bool answered = false;
  };
  std::unique_ptr<State> state_;
};

}  // namespace platform
