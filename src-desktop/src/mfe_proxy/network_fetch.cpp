/*
 * Downloads a target with libsoup without blocking, bounding redirects, connection time, total
 * time, body size and the memory held by bodies. fetch_network_async allocates an Exchange that
 * travels as a raw pointer from send to on_sent, start_body and the loop of read_next and on_read,
 * until finish deletes it and calls done. After a call to finish, or to a step that may reach it,
 * the exchange must not be touched. A timer runs alongside: it cancels the operation in flight,
 * whose callback then finishes, or finishes directly while the body waits for budget.
 */
#include "mfe_proxy/network_fetch.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <variant>

#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/net/connect_deadline.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/net/http_session.hpp"

namespace mfe_proxy {

namespace {

using platform::GErrorPtr;
using platform::GObjectPtr;

// The most read in one go; TLS hands over at most 16 KiB per record anyway.
constexpr std::size_t kReadChunk = 32 * 1024;
// libsoup reads chunked bodies with a look-ahead: no read is ever smaller.
constexpr std::size_t kMinRead = 1024;

platform::Error fetch_failed(const std::string& why) { return platform::make_error("mfeproxy: fetch falhou: " + why); }

// The last field marks the answer as refused: it is the proxy's own verdict, so finish attaches no
// lease to it.
NetworkAnswer refusal(std::string message) {
  return NetworkAnswer{502, "text/plain; charset=utf-8", std::move(message), true};
}

std::string allow_list_text(const AllowList& allow_list) {
  return "(allowlist: *." + allow_list.production_suffix + ", *." + allow_list.staging_suffix + "; scheme: https)";
}

// Walks the headers so that a repeated Content-Type yields the first one met; names are compared
// without regard to case.
std::optional<std::string> first_content_type(SoupMessage* message) {
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    if (g_ascii_strcasecmp(name, "Content-Type") == 0) return std::string(value);
  }
  return std::nullopt;
}

// A 304 is deliberately outside this set: it passes on as an ordinary answer for the caller to
// match with its copy.
bool is_redirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> header(SoupMessage* message, const char* name) {
  const char* value = soup_message_headers_get_one(soup_message_get_response_headers(message), name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// One request from its first hop to its last byte; owns itself between callbacks.
struct Exchange {
  // A copy, so the exchange does not depend on the caller's options outliving the call.
  FetchOptions options;
  NetworkDone done;
  HeadersIn headers_in;
  Validators validators;
  // The allowance counts from here across all hops and any wait for budget; a redirect does not
  // restart it.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // The Content-Length of the final answer, or 0 while it is unknown.
  std::uint64_t declared = 0;
  // On the thread-default main context, like the exchange's own callbacks.
  GSource* total_timer = nullptr;
  // Tells the callbacks that a cancellation came from the total timer, so the error names that
  // cause.
  bool total_expired = false;
  // Set while the body waits for room in the budget (no read in progress).
  std::uint64_t budget_waiter = 0;
  // The budget bytes reserved for the body; a successful answer takes them over in finish.
  ByteBudget::Lease lease;
  GObjectPtr<SoupSession> session;
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<SoupMessage> message;
  std::unique_ptr<platform::ConnectDeadline> deadline;
  GObjectPtr<GInputStream> stream;
  NetworkAnswer answer;
  std::size_t filled = 0;  // bytes of answer.body received; the rest is the buffer of the read in progress
  int redirects = 0;
};

// Drops the connection of an answer whose body is not wanted. Closing its
// stream without cancelling first would read the rest of the body, blocking,
// and a hostile server never ends it.
void abandon(Exchange* exchange, GObjectPtr<GInputStream>& stream) {
  g_cancellable_cancel(exchange->cancellable.get());
  stream = {};
}

platform::Error total_time_failure(const Exchange* exchange);

// The single end of an exchange: it takes ownership, stops whatever could still call back with the
// raw pointer, and only then reports.
void finish(Exchange* raw, platform::Result<NetworkAnswer> result) {
  std::unique_ptr<Exchange> exchange(raw);
  exchange->deadline.reset();
  if (exchange->total_timer != nullptr) {
    g_source_destroy(exchange->total_timer);
    g_source_unref(exchange->total_timer);
  }
  if (exchange->budget_waiter != 0 && exchange->options.budget) {
    // The budget's callback captured the raw pointer, so it has to be withdrawn before the
    // exchange is deleted.
    exchange->options.budget->withdraw(exchange->budget_waiter);
  }
  if (result && !result.value().refused) {
    // The reservation lives as long as the answer's holders keep the lease. For a refusal or
    // failure it is released with the exchange instead.
    result.value().lease = std::make_shared<ByteBudget::Lease>(std::move(exchange->lease));
  }
  if (exchange->stream) abandon(exchange.get(), exchange->stream);
  auto done = std::move(exchange->done);
  // Deleted before the callback runs, so a failed exchange has already given back its budget when
  // the caller learns of it.
  exchange.reset();
  done(std::move(result));
}

void read_next(Exchange* exchange);
void start_body(Exchange* exchange);
void arm_total_timer(Exchange* exchange);
void send(Exchange* exchange, const std::string& target);

// While a body waits for room in the budget its length buys it no time: a
// budget that does not free up fails it after the base time.
std::chrono::milliseconds total_allowance(const Exchange* exchange) {
  // The larger of declared and received length counts, so a body of unknown length earns time as
  // it arrives. At 1000 bytes per second, 5000 bytes add 5000 * 1000 / 1000 = 5000 ms to the base
  // time.
  const std::uint64_t length =
      exchange->budget_waiter != 0 ? exchange->filled : std::max<std::uint64_t>(exchange->declared, exchange->filled);
  // A configured rate of zero counts as one byte per second, which avoids a division by zero.
  const std::uint64_t rate = std::max<std::uint64_t>(exchange->options.slowest_rate_bytes_per_second, 1);
  return exchange->options.answer_base_time + std::chrono::milliseconds(length * 1000 / rate);
}

platform::Error total_time_failure(const Exchange* exchange) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(total_allowance(exchange)).count();
  return fetch_failed("tempo total esgotado (" + std::to_string(seconds) + " s para " +
                      std::to_string(std::max<std::uint64_t>(exchange->declared, exchange->filled)) + " bytes)");
}

// Fires when the answer's allowance runs out; bytes received meanwhile
// lengthen it, and the timer is set again for the rest.
void arm_total_timer(Exchange* exchange) {
  const auto due = exchange->started + total_allowance(exchange);
  // Rounded up so that the timer does not fire just short of the due time; a due time already past
  // becomes 0 and fires at the next turn of the loop.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count();
  exchange->total_timer = g_timeout_source_new(static_cast<guint>(std::max<std::int64_t>(left, 0)));
  g_source_set_callback(
      exchange->total_timer,
      [](gpointer data) -> gboolean {
        auto* exchange = static_cast<Exchange*>(data);
        // Drops the exchange's own reference and clears the pointer, so that finish does not
        // destroy this source a second time.
        g_source_unref(std::exchange(exchange->total_timer, nullptr));
        // With a base of 10 s and 1000 bytes per second, a timer set at zero bytes fires after 10
        // s; if 4000 bytes have come by then, the allowance is 14 s and the timer is set for the
        // remaining 4 s.
        if (exchange->started + total_allowance(exchange) > std::chrono::steady_clock::now()) {
          arm_total_timer(exchange);
          return G_SOURCE_REMOVE;
        }
        exchange->total_expired = true;
        // Waiting for room, no callback is pending to finish the exchange.
        if (exchange->budget_waiter != 0) {
          finish(exchange, platform::make_error("mfeproxy: memoria para respostas esgotada (" +
                                                std::to_string(exchange->options.budget->in_use()) + " de " +
                                                std::to_string(exchange->options.budget->limit()) + " bytes em uso)"));
        } else {
          // Does not finish here: the pending send or read still holds the pointer, and its
          // callback ends the exchange once the cancellation reaches it.
          g_cancellable_cancel(exchange->cancellable.get());
        }
        return G_SOURCE_REMOVE;
      },
      exchange, nullptr);
  // A null thread default makes GLib attach the source to the global default context.
  g_source_attach(exchange->total_timer, g_main_context_get_thread_default());
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  GError* raw_error = nullptr;
  const gssize size = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &raw_error);
  std::string& body = exchange->answer.body;
  if (GErrorPtr error(raw_error); error) {
    if (exchange->total_expired) return finish(exchange, total_time_failure(exchange));
    return finish(exchange, platform::make_error(std::string("mfeproxy: leitura do body falhou: ") + error->message));
  }
  // Cuts off the unused part of the read buffer: with 1000 bytes filled and 500 more received, the
  // body shrinks to 1500.
  body.resize(exchange->filled + static_cast<std::size_t>(size));
  exchange->filled = body.size();
  // A read of zero bytes is the end of the stream, which completes the answer.
  if (size == 0) return finish(exchange, std::move(exchange->answer));
  // Catches bodies whose length was not declared; a declared one over the limit is refused in
  // on_sent.
  if (body.size() > exchange->options.max_body_bytes) {
    return finish(exchange, refusal("mfeproxy: resposta maior que o limite de " +
                                    std::to_string(exchange->options.max_body_bytes) + " bytes"));
  }
  read_next(exchange);
}

// Reads straight into the body's spare room: the answer is held once, in
// one block (sized by Content-Length when the server gave one).
void read_next(Exchange* exchange) {
  std::string& body = exchange->answer.body;
  if (body.capacity() - body.size() < kMinRead) {
    // Up to one read past the limit, enough to tell that an answer is over it.
    const std::size_t ceiling = exchange->options.max_body_bytes + kReadChunk;
    // Doubles the body, or adds one chunk while it is small: 100000 bytes grow to 200000, an empty
    // body to 32768. The size here is never above the limit, so the ceiling still leaves at least
    // one chunk of room.
    const std::size_t wanted = std::min(ceiling, std::max(body.size() * 2, body.size() + kReadChunk));
    // A body of unknown length cannot wait for room: it might never fit.
    if (wanted > body.capacity() && exchange->options.budget && !exchange->lease.grow(wanted - body.capacity())) {
      return finish(exchange,
                    platform::make_error("mfeproxy: memoria para respostas esgotada (" +
                                         std::to_string(exchange->options.budget->in_use()) + " de " +
                                         std::to_string(exchange->options.budget->limit()) + " bytes em uso)"));
    }
    body.reserve(wanted);
  }
  const std::size_t room = std::min(kReadChunk, body.capacity() - body.size());
  // Stays within the capacity, so the block does not move. The body must not be changed until
  // on_read runs, because the read writes into it directly.
  body.resize(exchange->filled + room);
  g_input_stream_read_async(exchange->stream.get(), body.data() + exchange->filled, room, G_PRIORITY_DEFAULT,
                            exchange->cancellable.get(), on_read, exchange);
}

// The next hop of a redirect, or the refusal to give instead.
std::variant<std::string, NetworkAnswer> redirect_target(Exchange* exchange) {
  const char* location =
      soup_message_headers_get_one(soup_message_get_response_headers(exchange->message.get()), "Location");
  GError* raw_error = nullptr;
  // A relative Location is resolved against the URI of the current hop; a missing one leaves no
  // error and ends in the same refusal as an unparsable one.
  GUri* resolved = location == nullptr ? nullptr
                                       : g_uri_parse_relative(soup_message_get_uri(exchange->message.get()), location,
                                                              G_URI_FLAGS_ENCODED, &raw_error);
  GErrorPtr error(raw_error);
  if (resolved == nullptr) return refusal("mfeproxy: redirecionamento sem destino valido");
  const platform::GCharPtr text(g_uri_to_string(resolved));
  g_uri_unref(resolved);
  const auto next = url::parse(text.get());
  // The allow-list judges the address as parsed by url::parse, and that same href is returned for
  // sending, so what was checked is what is requested.
  if (!next || !is_allowed(next.value(), exchange->options.allow_list)) {
    return refusal("mfeproxy: redirecionamento nao permitido para \"" + (next ? next.value().href() : text.get()) +
                   "\" " + allow_list_text(exchange->options.allow_list));
  }
  // With a maximum of 5, the fifth redirect is followed and the sixth refused.
  if (++exchange->redirects > exchange->options.max_redirects) {
    return refusal("mfeproxy: redirecionamentos demais (mais de " + std::to_string(exchange->options.max_redirects) +
                   ")");
  }
  return next.value().href();
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* exchange = static_cast<Exchange*>(data);
  GError* raw_error = nullptr;
  auto stream = GObjectPtr<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, &raw_error));
  // Read before the reset below destroys the deadline, as it tells a connect time-out from other
  // errors.
  const bool connect_expired = exchange->deadline && exchange->deadline->expired();
  exchange->deadline.reset();
  if (GErrorPtr error(raw_error); error) {
    if (exchange->total_expired) return finish(exchange, total_time_failure(exchange));
    return finish(exchange, fetch_failed(connect_expired ? "tempo de conexao esgotado" : error->message));
  }
  SoupMessage* message = exchange->message.get();
  const guint status = soup_message_get_status(message);
  if (is_redirect(status)) {
    abandon(exchange, stream);
    auto next = redirect_target(exchange);
    if (auto* refused = std::get_if<NetworkAnswer>(&next)) return finish(exchange, std::move(*refused));
    // The old message is replaced in send, so references to it end here.
    return send(exchange, std::get<std::string>(next));
  }
  // Chunked bodies and those ended by closing the connection have no usable length and count as 0,
  // meaning unknown.
  const goffset declared =
      soup_message_headers_get_encoding(soup_message_get_response_headers(message)) == SOUP_ENCODING_CONTENT_LENGTH
          ? soup_message_headers_get_content_length(soup_message_get_response_headers(message))
          : 0;
  // Refused on the headers alone, before any budget is reserved or body byte read.
  if (declared > 0 && static_cast<std::uint64_t>(declared) > exchange->options.max_body_bytes) {
    abandon(exchange, stream);
    return finish(exchange, refusal("mfeproxy: resposta maior que o limite de " +
                                    std::to_string(exchange->options.max_body_bytes) + " bytes"));
  }
  exchange->answer.status = static_cast<int>(status);
  const auto content_type = first_content_type(message);
  exchange->answer.content_type = content_type_or_default(content_type ? &*content_type : nullptr);
  exchange->answer.etag = header(message, "ETag");
  exchange->answer.last_modified = header(message, "Last-Modified");
  if (const auto cache_control = header(message, "Cache-Control")) {
    // Wall-clock time rather than the steady clock used for the allowance, since this value is
    // kept with the answer's record.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    exchange->answer.fresh_until_ms =
        immutable_until(*cache_control, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  exchange->declared = declared > 0 ? static_cast<std::uint64_t>(declared) : 0;
  exchange->stream = std::move(stream);
  // Emptied as it is called, so it can run once at most, and only for the final hop, after
  // redirects.
  if (exchange->headers_in) std::exchange(exchange->headers_in, {})();
  start_body(exchange);
}

// A body of declared length waits until the budget has room for all of it;
// holding nothing meanwhile, waiting bodies cannot starve each other.
void start_body(Exchange* exchange) {
  // This also runs as the budget's callback, when the registration is spent; clearing it restores
  // the allowance based on the declared length.
  exchange->budget_waiter = 0;
  if (exchange->declared > 0) {
    // The extra kMinRead leaves room for the read that finds the end: a body of 10000 bytes
    // reserves 11024, so after its last byte 1024 are still free and read_next need not grow it.
    const std::uint64_t wanted = exchange->declared + kMinRead;
    auto& budget = exchange->options.budget;
    if (budget && !exchange->lease.grow(wanted)) {
      exchange->budget_waiter = budget->when_returned([exchange] { start_body(exchange); });
      // Tried again after registering, because room given back between the first try and the
      // registration would otherwise go unnoticed.
      if (!exchange->lease.grow(wanted)) {
        // A waiting body has the shorter allowance, counted from the exchange's start.
        if (exchange->total_timer != nullptr) {
          g_source_destroy(exchange->total_timer);
          g_source_unref(std::exchange(exchange->total_timer, nullptr));
        }
        // Once the body gets its room, this shorter timer may fire early and then sets itself
        // again for the longer allowance.
        arm_total_timer(exchange);
        return;
      }
      budget->withdraw(std::exchange(exchange->budget_waiter, 0));
    }
    exchange->answer.body.reserve(static_cast<std::size_t>(wanted));
  }
  // An empty reservation when the length is unknown: the first read sizes it.
  read_next(exchange);
}

void send(Exchange* exchange, const std::string& target) {
  // Each hop needs a new one, since abandon cancelled the previous hop's and a cancelled object
  // would stop the next request at once.
  exchange->cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  exchange->message = GObjectPtr<SoupMessage>::adopt(soup_message_new("GET", target.c_str()));
  // Ends the exchange synchronously, so done can run before fetch_network_async returns.
  if (!exchange->message) return finish(exchange, fetch_failed("URL not accepted by the HTTP client: " + target));
  // Redirects are followed here, each hop checked against the allow-list first.
  soup_message_add_flags(exchange->message.get(), SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* request_headers = soup_message_get_request_headers(exchange->message.get());
  // The validators are set again on each hop, since every hop is a new message.
  if (exchange->validators.etag) {
    soup_message_headers_replace(request_headers, "If-None-Match", exchange->validators.etag->c_str());
  }
  if (exchange->validators.last_modified) {
    soup_message_headers_replace(request_headers, "If-Modified-Since", exchange->validators.last_modified->c_str());
  }
  if (exchange->options.authorities) exchange->options.authorities->attach(exchange->message.get());
  exchange->deadline = std::make_unique<platform::ConnectDeadline>(exchange->message.get(), exchange->cancellable.get(),
                                                                   exchange->options.connect_timeout);
  soup_session_send_async(exchange->session.get(), exchange->message.get(), G_PRIORITY_DEFAULT,
                          exchange->cancellable.get(), on_sent, exchange);
}

}  // namespace

platform::GObjectPtr<SoupSession> make_shared_session(const FetchOptions& options) {
  // The idle time-out is rounded up to whole seconds: 1500 ms becomes 2 s.
  return platform::new_http_session(
      {kMaxConnections, kMaxConnectionsPerHost, std::chrono::ceil<std::chrono::seconds>(options.idle_timeout)});
}

// Gives the time until which an answer may be used without asking, only when it is immutable, has
// a positive max-age and carries neither no-store nor no-cache. At time 1000, "max-age=60,
// immutable" gives 1000 + 60 * 1000 = 61000.
std::optional<int64_t> immutable_until(std::string_view cache_control, int64_t now_ms) {
  bool immutable = false;
  bool refused = false;
  std::optional<int64_t> max_age;
  std::size_t start = 0;
  while (start <= cache_control.size()) {
    // Without a further comma the directive runs to the end of the text, and start then moves past
    // the size, which ends the loop.
    const std::size_t comma = std::min(cache_control.find(',', start), cache_control.size());
    std::string_view directive = cache_control.substr(start, comma - start);
    while (!directive.empty() && (directive.front() == ' ' || directive.front() == '\t')) directive.remove_prefix(1);
    while (!directive.empty() && (directive.back() == ' ' || directive.back() == '\t')) directive.remove_suffix(1);
    const auto is = [&](std::string_view name) {
      // The name must be followed by the end or an equals sign, so a longer word that merely
      // begins with it does not match.
      return directive.size() >= name.size() && g_ascii_strncasecmp(directive.data(), name.data(), name.size()) == 0 &&
             (directive.size() == name.size() || directive[name.size()] == '=');
    };
    if (is("immutable")) immutable = true;
    if (is("no-store") || is("no-cache")) refused = true;
    if (is("max-age") && directive.size() > 8 && directive[7] == '=') {
      const std::string digits(directive.substr(8));
      // At most ten digits keeps std::stoll and the later multiplication by 1000 within 64 bits;
      // signs, quotes and blanks make the value count as absent.
      if (!digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos) {
        max_age = std::stoll(digits);
      }
    }
    start = comma + 1;
  }
  if (!immutable || refused || !max_age || *max_age <= 0) return std::nullopt;
  return now_ms + *max_age * 1000;
}

void fetch_network_async(const url::Url& target, const FetchOptions& options, NetworkDone done, HeadersIn headers_in,
                         Validators validators) {
  // Owned by no one but its own callbacks from here on; finish deletes it.
  auto* exchange = new Exchange{options, std::move(done), std::move(headers_in), std::move(validators)};
  if (options.budget) exchange->lease = options.budget->empty_lease();
  exchange->session = options.session ? options.session : make_shared_session(options);
  // Armed before sending, because send may already finish and delete the exchange.
  arm_total_timer(exchange);
  send(exchange, target.href());
}

}  // namespace mfe_proxy
