#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/bridge/responder.hpp"
#include "platform/core/result.hpp"

namespace platform {

// A host command: named arguments in one JSON object, one answer.
using CommandHandler = std::function<void(const nlohmann::json& args, Responder responder)>;

class CommandRegistry {
 public:
  // Binding a name twice is an error.
  Result<void> add(const std::string& name, CommandHandler handler);
  bool has(const std::string& name) const;
  // Unknown names are refused through the responder.
  void dispatch(const std::string& name, const nlohmann::json& args, Responder responder) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// Reads a required string argument; the error names the argument.
Result<std::string> string_arg(const nlohmann::json& args, const char* name);

}  // namespace platform
