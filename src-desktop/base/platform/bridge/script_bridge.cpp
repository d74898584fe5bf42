/*
 * Carries calls from the page's script world to host commands and their answers back. A message
 * enters on_message, which wraps the WebKit reply in a PendingReply; handle then reads the command
 * name, asks the policy, decodes the arguments and dispatches with a Responder whose callbacks
 * hold that PendingReply. Answers cross as JSON text, with bytes as base64 members. A handler may
 * answer from another thread, so answers and the release of the reply objects are routed to the
 * main context. Events go to the page through emit, without a reply.
 */
#include "platform/bridge/script_bridge.hpp"

#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

#include "platform/core/gobject_ptr.hpp"
#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace platform {

namespace {

// Text that does not parse yields a discarded value rather than an exception; arguments_of then
// treats it as not being an object.
nlohmann::json to_json(JSCValue* value) {
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return nullptr;
  return nlohmann::json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
}

// Top-level members written {"$bytes": base64} by the relay become JSON binary
// values, and binary values of a result are written back that way, at any depth.
constexpr const char* kBytesKey = "$bytes";

// The relay sends the arguments as JSON text.
nlohmann::json parse_arguments(JSCValue* args) {
  if (args == nullptr) return nullptr;
  if (jsc_value_is_string(args)) {
    GCharPtr text(jsc_value_to_string(args));
    if (!text) return nullptr;
    return nlohmann::json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
  }
  if (jsc_value_is_object(args)) return to_json(args);
  return nullptr;
}

nlohmann::json arguments_of(JSCValue* args) {
  nlohmann::json json = parse_arguments(args);
  // Missing, malformed or non-object arguments become an empty object, so commands can look up
  // names without checking the type first.
  if (!json.is_object()) return nlohmann::json::object();
  for (auto& [name, member] : json.items()) {
    // The member must hold the key and nothing else: {"data": {"$bytes": "AQI="}} turns data into
    // the bytes 1 and 2, while an object with a second member stays an object.
    if (member.is_object() && member.size() == 1 && member.contains(kBytesKey) && member[kBytesKey].is_string()) {
      gsize size = 0;
      GCharPtr decoded(
          reinterpret_cast<char*>(g_base64_decode(member[kBytesKey].get_ref<const std::string&>().c_str(), &size)));
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(decoded.get());
      member = nlohmann::json::binary_t(std::vector<std::uint8_t>(bytes, bytes + size));
    }
  }
  return json;
}

// Binary values anywhere in a result (a fetch body, the blob columns of SQL
// rows) are written {"$bytes": base64}.
nlohmann::json with_bytes_encoded(const nlohmann::json& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    GCharPtr encoded(g_base64_encode(bytes.data(), bytes.size()));
    // The double braces make an object with one member, the form arguments_of recognises.
    return {{kBytesKey, encoded.get()}};
  }
  if (value.is_object()) {
    nlohmann::json plain = nlohmann::json::object();
    for (const auto& [name, member] : value.items()) plain[name] = with_bytes_encoded(member);
    return plain;
  }
  if (value.is_array()) {
    nlohmann::json plain = nlohmann::json::array();
    for (const auto& element : value) plain.push_back(with_bytes_encoded(element));
    return plain;
  }
  return value;
}

bool holds_binary(const nlohmann::json& value) {
  if (value.is_binary()) return true;
  if (!value.is_structured()) return false;
  for (const auto& member : value) {
    if (holds_binary(member)) return true;
  }
  return false;
}

GObjectPtr<JSCValue> to_js(JSCContext* context, const nlohmann::json& value) {
  // Most answers carry no bytes: they are written as they are, without a rebuilt copy.
  const auto write = [](const nlohmann::json& plain) {
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw and the call would fail.
    return plain.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const std::string text = holds_binary(value) ? write(with_bytes_encoded(value)) : write(value);
  // The relay parses the text.
  return GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, text.c_str()));
}

// One call's reply and script context. Both are main-thread objects: the
// answer is given and the references are dropped on the main context, even
// when the command answers from a worker or its last holder ends there.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(GObjectPtr<JSCContext>::retain(context)) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Use create rather than the constructor: the custom deleter is what keeps the release on the
  // main context.
  static std::shared_ptr<PendingReply> create(WebKitScriptMessageReply* reply, JSCContext* context) {
    return std::shared_ptr<PendingReply>(new PendingReply(reply, context),
                                         [](PendingReply* pending) { run_on_main([pending] { delete pending; }); });
  }

  void resolve(const nlohmann::json& value) {
    auto js = to_js(context_.get(), value);
    webkit_script_message_reply_return_value(reply_, js.get());
  }
  void reject(const std::string& message) { webkit_script_message_reply_return_error_message(reply_, message.c_str()); }

 private:
  // A counted WebKit type but not a GObject, so GObjectPtr cannot hold it and its reference is
  // taken and dropped by hand.
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

}  // namespace

// policy and commands are borrowed and must outlive the bridge. Impl sits on the heap so that its
// address, given to WebKit as signal data, stays fixed.
struct ScriptBridge::Impl {
  GObjectPtr<WebKitWebView> view;
  std::string window_label;
  const AccessPolicy& policy;
  const CommandRegistry& commands;
  gulong handler_id = 0;

  static gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // Made before handle can fail, so both catch branches below have a reply to reject.
    auto pending = PendingReply::create(reply, jsc_value_get_context(message));
    // Nothing thrown here may unwind into WebKit: the call is rejected instead.
    try {
      self->handle(message, pending);
    } catch (const std::exception& error) {
      logging::log(logging::Priority::Error, "bridge",
                   std::string("command call failed: ") + logging::escape_log_text(error.what()));
      pending->reject(std::string("internal error: ") + error.what());
    } catch (...) {
      logging::log(logging::Priority::Error, "bridge", "command call failed");
      pending->reject("internal error");
    }
    return TRUE;
  }

  void handle(JSCValue* message, const std::shared_ptr<PendingReply>& pending) const {
    // The address is read anew for each call, since the page may have navigated; a missing one
    // becomes an empty string.
    const char* uri = webkit_web_view_get_uri(view.get());
    const CallOrigin caller{window_label, uri ? uri : ""};
    auto command = GObjectPtr<JSCValue>::adopt(
        jsc_value_is_object(message) ? jsc_value_object_get_property(message, "cmd") : nullptr);
    if (!command || !jsc_value_is_string(command.get())) {
      pending->reject("invalid command call");
      return;
    }
    const GCharPtr command_name(jsc_value_to_string(command.get()));
    const std::string name = command_name.get();
    // The policy decides before the arguments are touched, so a refused call costs no decoding and
    // reaches no handler.
    if (auto allowed = policy.check(name, caller); !allowed) {
      pending->reject(allowed.error());
      return;
    }
    auto args_value = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(message, "args"));
    nlohmann::json args = arguments_of(args_value.get());
    Responder responder(
        [pending](const nlohmann::json& value) {
          // Answers given on the main context (queued commands answer there) need no copy of the value.
          if (g_main_context_is_owner(g_main_context_default())) {
            pending->resolve(value);
            return;
          }
          // value belongs to the answering thread and may be gone when the queued closure runs, so
          // the closure takes its own copy.
          run_on_main([pending, value] { pending->resolve(value); });
        },
        [pending](const std::string& error) { run_on_main([pending, error] { pending->reject(error); }); });
    commands.dispatch(name, args, std::move(responder));
  }
};

ScriptBridge::ScriptBridge(WebKitWebView* view, std::string window_label, const std::string& relay_source,
                           const AccessPolicy& policy, const CommandRegistry& commands)
    : impl_(std::make_unique<Impl>(
          Impl{GObjectPtr<WebKitWebView>::retain(view), std::move(window_label), policy, commands})) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, kWorldName);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  // The detail after the two colons limits the signal to this handler's name.
  impl_->handler_id = g_signal_connect(manager, signal.c_str(), G_CALLBACK(Impl::on_message), impl_.get());

  const std::string pattern = policy.origin() + "/*";
  const char* allow_list[] = {pattern.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new_for_world(relay_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorldName, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  // The manager keeps its own reference.
  webkit_user_script_unref(script);
}

ScriptBridge::~ScriptBridge() {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(impl_->view.get());
  // Disconnecting here keeps WebKit from calling on_message with a freed Impl; impl_ still holds
  // the view at this point.
  if (manager != nullptr && impl_->handler_id != 0) g_signal_handler_disconnect(manager, impl_->handler_id);
}

void ScriptBridge::emit(const std::string& event, const nlohmann::json& payload) const {
  // The array is spread into the call, so event "x" with payload 1 runs
  // window.__brenkoHostEvent(...["x",1]). Building it as JSON quotes and escapes both values, and
  // the && test makes the script do nothing while that function is not defined.
  const nlohmann::json args = {event, payload};
  const std::string script = "window.__brenkoHostEvent && window.__brenkoHostEvent(..." +
                             args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(impl_->view.get(), script.c_str(), static_cast<gssize>(script.size()), kWorldName,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace platform
