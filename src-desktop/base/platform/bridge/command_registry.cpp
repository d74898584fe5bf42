/*
 * Maps command names to handlers and hands a dispatched call, with its Responder, to the handler
 * found. Failures at this level become a rejection or a log entry, so dispatch lets no handler
 * exception through.
 */
#include "platform/bridge/command_registry.hpp"

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"

namespace platform {

Result<void> CommandRegistry::add(const std::string& name, CommandHandler handler) {
  // emplace leaves an existing entry alone, so the first handler stays bound when a name is added
  // twice.
  if (!handlers_.emplace(name, std::move(handler)).second) return make_error("command " + name + " already bound");
  return {};
}

bool CommandRegistry::has(const std::string& name) const { return handlers_.contains(name); }

void CommandRegistry::dispatch(const std::string& name, const nlohmann::json& args, Responder responder) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) {
    responder.reject("command " + name + " not found");
    return;
  }
  // The responder moved into a handler that throws rejects the call when it
  // is destroyed; the exception itself is logged and goes no further.
  try {
    it->second(args, std::move(responder));
  } catch (const std::exception& error) {
    logging::log(logging::Priority::Error, "bridge",
                 "command " + name + " failed: " + logging::escape_log_text(error.what()));
  } catch (...) {
    logging::log(logging::Priority::Error, "bridge", "command " + name + " failed");
  }
}

Result<std::string> string_arg(const nlohmann::json& args, const char* name) {
  // The object check comes first, so null or an array is reported as a missing key; {"level": 3}
  // passes here and fails the string check below.
  if (!args.is_object() || !args.contains(name)) {
    return make_error(std::string("invalid args: missing required key ") + name);
  }
  const auto& value = args.at(name);
  if (!value.is_string()) return make_error(std::string("invalid args `") + name + "`: expected a string");
  return value.get<std::string>();
}

}  // namespace platform
