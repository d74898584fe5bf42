#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/bridge/access_policy.hpp"
#include "platform/bridge/command_registry.hpp"

using WebKitWebView = struct _WebKitWebView;

namespace platform {

// Connects the page of one web view to the command registry. The handler and
// its relay script live in a private script world; the relay is injected only
// into the top frame and only on the application's own origin. Every call is
// checked against the access policy before it reaches a command.
class ScriptBridge {
 public:
  ScriptBridge(WebKitWebView* view, std::string window_label, const std::string& relay_source,
               const AccessPolicy& policy, const CommandRegistry& commands);
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  // Delivers a host event to the page ("brenko:event" message).
  void emit(const std::string& event, const nlohmann::json& payload) const;

  static constexpr const char* kWorldName = "brenko-host";
  static constexpr const char* kHandlerName = "brenkoHost";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
