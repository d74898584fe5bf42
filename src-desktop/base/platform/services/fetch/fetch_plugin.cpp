/*
 * Gives the page a command to fetch a URL through a shared libsoup session and one to cancel it. A
 * request passes the scope, method and header checks before a message is built; it is then entered
 * in the in-flight table and handed to the answer reader. The finish callback removes the entry
 * and answers the page. Cancels from the page, from a redirect leaving the scope and from the
 * plugin's destruction all go through the request's cancellable, and the finish callback decides
 * which error the page sees.
 */
#include "platform/services/fetch/fetch_plugin.hpp"

#include <libsoup/soup.h>

#include <chrono>
#include <map>

#include "platform/app/application.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/net/connect_deadline.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/net/http_session.hpp"
#include "platform/net/network_burst.hpp"
#include "platform/services/fetch/answer_reader.hpp"
#include "platform/services/fetch/fetch_scope.hpp"
#include "platform/services/fetch/request_syntax.hpp"

namespace platform::fetch {

namespace {

constexpr std::chrono::seconds kConnectTimeout{10};
// The bridge carries API answers and small files to the page, which receives
// them as text (base64 for the bytes): 32 MiB is far past any answer of the
// back end and still a bounded cost. An answer may take a minute plus its
// length at 32 KiB/s (a 1 MiB answer: 92 s), so only a server that trickles
// bytes to hold the request runs out of time.
constexpr AnswerLimits kAnswerLimits{32 * 1024 * 1024, std::chrono::seconds(60), 32 * 1024};
// Hung requests to one back end must not queue the others behind them.
constexpr HttpSessionLimits kSessionLimits{512, 256, std::chrono::seconds(30)};

// The page's request id and the handle that stops the request. The reference keeps the cancellable
// usable while the entry exists.
struct InFlight {
  std::int64_t page_rid;
  GObjectPtr<GCancellable> cancellable;
};

}  // namespace

struct FetchPlugin::State {
  GObjectPtr<SoupSession> session;
  // Null unless the plugin was given an extra CA file.
  std::shared_ptr<const ExtraAuthorities> authorities;
  // Checked for the requested URL and again for each redirect target.
  std::vector<std::string> suffixes;
  // Keyed by the host's own id, unique for the life of the process: the page's
  // request id may repeat (a reload starts counting again), so it only selects
  // what a cancel reaches and never replaces another request's entry.
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, InFlight> in_flight;
};

namespace {

using Json = nlohmann::json;

// One request in flight, owned by libsoup's callback.
struct Exchange {
  // Keeps the state alive until the request has finished, even if the plugin is destroyed first.
  std::shared_ptr<FetchPlugin::State> state;
  std::uint64_t id;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable;
  Responder responder;
  std::unique_ptr<ConnectDeadline> deadline;
  // Set when a redirect left the scope, so the resulting cancel is not reported as an ordinary
  // one.
  bool left_scope = false;
  NetworkBurst burst;
};

// An array of [name, value] pairs rather than an object, so repeated headers such as Set-Cookie
// all survive.
Json response_headers(SoupMessage* message) {
  Json headers = Json::array();
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) headers.push_back({name, value});
  return headers;
}

// Takes ownership, so the exchange is destroyed on return, whichever answer is given.
void on_finished(std::unique_ptr<Exchange> exchange, AnswerOutcome outcome) {
  exchange->state->in_flight.erase(exchange->id);
  using Kind = AnswerOutcome::Kind;
  // This comes before the outcome's own error, which would only say that the request was canceled.
  // The connect deadline below is told apart for the same reason.
  if (exchange->left_scope) return exchange->responder.reject("redirect outside the allowed scope");
  if (outcome.kind == Kind::cancelled && exchange->deadline->expired())
    return exchange->responder.reject("connection timed out");
  // Only a failed exchange rejects. An HTTP error status such as 404 still arrives as a complete
  // answer and resolves with that status.
  if (outcome.kind != Kind::complete) return exchange->responder.reject(outcome.error);
  SoupMessage* message = exchange->message.get();
  // After redirects this is the last address, not the one the page asked for.
  GCharPtr final_url(g_uri_to_string(soup_message_get_uri(message)));
  const char* reason = soup_message_get_reason_phrase(message);
  exchange->responder.resolve(Json{
      {"status", soup_message_get_status(message)},
      {"statusText", reason ? reason : ""},
      {"url", final_url ? final_url.get() : ""},
      {"headers", response_headers(message)},
      {"body", Json::binary_t(std::move(outcome.body))},
  });
}

// A redirect is followed only while it stays inside the scope.
void on_restarted(SoupMessage* message, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  // By the time libsoup emits "restarted", the message already carries the new address, and the
  // request to it has not been sent.
  GCharPtr target(g_uri_to_string(soup_message_get_uri(message)));
  if (check_fetch_scope(target ? target.get() : "", exchange->state->suffixes)) return;
  // Set before the cancel, so on_finished finds the flag whenever it runs.
  exchange->left_scope = true;
  g_cancellable_cancel(exchange->cancellable.get());
}

// Validates everything before registering anything: each early return rejects the responder and
// leaves no entry in the table and no exchange to free.
void start_fetch(const std::shared_ptr<FetchPlugin::State>& state, const Json& args, Responder responder) {
  auto target = string_arg(args, "url");
  if (!target) return responder.reject(target.error());
  auto scoped = check_fetch_scope(target.value(), state->suffixes);
  if (!scoped) return responder.reject(scoped.error());
  // An absent method, or one that is not a string, becomes GET.
  const std::string method =
      args.contains("method") && args["method"].is_string() ? args["method"].get<std::string>() : "GET";
  if (auto valid = check_method(method); !valid) return responder.reject(valid.error());
  // Requests without an integer id share 0, so a cancel for 0 reaches all of them.
  const std::int64_t rid =
      args.contains("rid") && args["rid"].is_number_integer() ? args["rid"].get<std::int64_t>() : 0;

  std::vector<std::pair<std::string, std::string>> header_list;
  if (args.contains("headers") && args["headers"].is_array()) {
    for (const auto& pair : args["headers"]) {
      // One malformed pair refuses the whole request instead of being dropped silently.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        return responder.reject("invalid HTTP header: expected a [name, value] pair of strings");
      }
      const auto& name = pair[0].get_ref<const std::string&>();
      const auto& value = pair[1].get_ref<const std::string&>();
      if (auto valid = check_header(name, value); !valid) return responder.reject(valid.error());
      header_list.emplace_back(name, value);
    }
  }

  // Built from the address the scope check returned, not from the page's raw text, so what was
  // checked is what is requested.
  auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new(method.c_str(), scoped.value().href().c_str()));
  if (!message) return responder.reject("invalid request: " + method + " " + scoped.value().href());
  SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
  // Appended rather than replaced, so a name the page gives twice is sent twice.
  for (const auto& [name, value] : header_list) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // A body of any other JSON type is ignored, and the request goes out without one.
  if (args.contains("body") && args["body"].is_binary()) {
    const auto& body = args["body"].get_binary();
    GBytesPtr bytes(g_bytes_new(body.data(), body.size()));
    // No content type is passed here; it has to come from the page's headers.
    soup_message_set_request_body_from_bytes(message.get(), nullptr, bytes.get());
  }
  if (state->authorities) state->authorities->attach(message.get());

  auto cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  const std::uint64_t id = state->next_id++;
  // Entered before the exchange starts, so a cancel can find the request from the beginning.
  state->in_flight.emplace(id, InFlight{rid, cancellable});
  // A raw pointer because the reader's callback is a std::function, which must be copyable and so
  // cannot capture a unique_ptr. The redirect handler borrows the same pointer; the finish
  // callback takes it back and frees it.
  auto* exchange = new Exchange{state,
                                id,
                                message,
                                cancellable,
                                std::move(responder),
                                std::make_unique<ConnectDeadline>(message.get(), cancellable.get(), kConnectTimeout)};
  g_signal_connect(message.get(), "restarted", G_CALLBACK(on_restarted), exchange);
  read_answer(state->session.get(), message.get(), cancellable.get(), kAnswerLimits, [exchange](AnswerOutcome outcome) {
    on_finished(std::unique_ptr<Exchange>(exchange), std::move(outcome));
  });
}

}  // namespace

FetchPlugin::FetchPlugin(std::optional<std::filesystem::path> extra_ca_file)
    : extra_ca_file_(std::move(extra_ca_file)), state_(std::make_shared<State>()) {}

// Cancels what is still running. The handles are copied first because on_finished erases from the
// table; the exchanges themselves keep the state they need.
FetchPlugin::~FetchPlugin() {
  std::vector<GObjectPtr<GCancellable>> pending;
  for (const auto& [id, request] : state_->in_flight) pending.push_back(request.cancellable);
  for (const auto& cancellable : pending) g_cancellable_cancel(cancellable.get());
}

// Creates the session and loads the scope that start_fetch relies on, so it must succeed before a
// fetch is dispatched.
Result<CommandTable> FetchPlugin::init(App& app) {
  state_->session = new_http_session(kSessionLimits);
  state_->suffixes = app.config().fetch_scope_suffixes;
  if (extra_ca_file_) {
    auto authorities = ExtraAuthorities::load(*extra_ca_file_);
    // An extra CA file that fails to load fails the whole init, rather than leaving requests to
    // run without those authorities.
    if (!authorities) return make_error(authorities.error());
    state_->authorities = authorities.value();
  }
  auto state = state_;
  return CommandTable{"http",
                      {{"http.fetch", [state](const Json& args,
                                              Responder responder) { start_fetch(state, args, std::move(responder)); }},
                       {"http.fetch_cancel", [state](const Json& args, Responder responder) {
                          if (args.contains("rid") && args["rid"].is_number_integer()) {
                            const auto rid = args["rid"].get<std::int64_t>();
                            // Cancelling runs the finish callback, which edits the map: collect first.
                            std::vector<GObjectPtr<GCancellable>> matching;
                            for (const auto& [id, request] : state->in_flight) {
                              // Several requests may carry the same page id; each of them is
                              // cancelled.
                              if (request.page_rid == rid) matching.push_back(request.cancellable);
                            }
                            for (const auto& cancellable : matching) g_cancellable_cancel(cancellable.get());
                          }
                          // Resolves even when nothing matched, since the request may already have
                          // finished. The fetch itself is answered separately.
                          responder.resolve(nullptr);
                        }}}};
}

}  // namespace platform::fetch
