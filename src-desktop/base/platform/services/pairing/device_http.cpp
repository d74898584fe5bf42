/*
 * Performs one HTTP request with libsoup on the calling thread and returns the whole answer or an
 * error message. The exchange first sends the message, then reads the body in chunks against a
 * size limit. Both steps watch one GCancellable, which a Deadline cancels from its own thread once
 * the total time is up. When a step fails, the deadline is asked whether time ran out, so that a
 * time-out and a network failure get different messages.
 */
#include "platform/services/pairing/device_http.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/gobject_ptr.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/net/http_session.hpp"

namespace platform::pairing {

namespace {

// Cancels the exchange when the deadline passes; a sync read in libsoup only
// notices its cancellable, never a clock.
class Deadline {
 public:
  Deadline(GCancellable* cancellable, std::chrono::seconds total)
      : cancellable_(GObjectPtr<GCancellable>::retain(cancellable)), watcher_([this, total] {
          std::unique_lock lock(mutex_);
          // False only when the time ran out with `done_` still unset. `expired_` is set before
          // the cancel, so whoever the cancel wakes finds the reason already there.
          if (!done_cv_.wait_for(lock, total, [this] { return done_; })) {
            expired_ = true;
            g_cancellable_cancel(cancellable_.get());
          }
        }) {}
  ~Deadline() {
    {
      // Set under the mutex so that the watcher cannot miss it between its check and its sleep.
      // The lock ends before the join, as the watcher needs the mutex to wake up.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    watcher_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  bool expired() {
    std::lock_guard lock(mutex_);
    return expired_;
  }

 private:
  GObjectPtr<GCancellable> cancellable_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  bool expired_ = false;
  // Declared last: the thread starts in the constructor and uses every member above, so they must
  // exist first.
  std::thread watcher_;
};

// Holds only the settings; session, message and deadline are local to each `send`.
class SoupExchange final : public HttpExchange {
 public:
  SoupExchange(std::shared_ptr<const ExtraAuthorities> authorities, HttpLimits limits)
      : authorities_(std::move(authorities)), limits_(limits) {}

  Result<HttpAnswer> send(const HttpRequest& request) override {
    // A session per exchange: the worker thread owns it for the call's life.
    auto session = new_http_session({2, 2, std::chrono::seconds(limits_.idle_seconds)});
    auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new(request.method.c_str(), request.url.c_str()));
    if (!message) return make_error("URL inválida: " + request.url);
    // A redirect comes back as a plain 3xx answer, which is refused below.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    for (const auto& [name, value] : request.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Replaces rather than appends, so an Accept header among the caller's own gives way.
    soup_message_headers_replace(headers, "Accept", "application/json");
    if (request.json_body) {
      GBytesPtr bytes(g_bytes_new(request.json_body->data(), request.json_body->size()));
      soup_message_set_request_body_from_bytes(message.get(), "application/json", bytes.get());
    }
    if (authorities_) authorities_->attach(message.get());

    auto cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    // Started before the send, so the limit covers connecting as well as the body.
    Deadline deadline(cancellable.get(), limits_.total);
    // Takes ownership of the error. The deadline is asked first, since the error itself would only
    // say that the operation was cancelled.
    auto failed = [&](GError* raw) -> Result<HttpAnswer> {
      GErrorPtr error(raw);
      if (deadline.expired()) {
        return make_error("sem resposta em " + std::to_string(limits_.total.count()) + " s: " + request.url);
      }
      return make_error(std::string("falha de rede: ") + (error ? error->message : "desconhecida"));
    };

    GError* raw = nullptr;
    auto stream =
        GObjectPtr<GInputStream>::adopt(soup_session_send(session.get(), message.get(), cancellable.get(), &raw));
    if (!stream) return failed(raw);

    HttpAnswer answer;
    answer.status = soup_message_get_status(message.get());
    // Other statuses, 4xx and 5xx included, are answers for the caller to judge.
    if (answer.status >= 300 && answer.status < 400) {
      return make_error("redirecionamento recusado (HTTP " + std::to_string(answer.status) + ")");
    }
    // Parameters are left out: "Application/JSON; charset=utf-8" ends up as "application/json".
    const char* type = soup_message_headers_get_content_type(soup_message_get_response_headers(message.get()), nullptr);
    answer.content_type = type ? type : "";
    std::transform(answer.content_type.begin(), answer.content_type.end(), answer.content_type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    char chunk[8192];
    for (;;) {
      const gssize read = g_input_stream_read(stream.get(), chunk, sizeof chunk, cancellable.get(), &raw);
      if (read < 0) return failed(raw);
      if (read == 0) break;
      // Checked before appending, so the body never exceeds the limit: at 65536 bytes, 60000 held
      // plus a chunk of 8192 is refused, while exactly 65536 passes.
      if (answer.body.size() + static_cast<std::size_t>(read) > limits_.max_body_bytes) {
        return make_error("resposta maior que " + std::to_string(limits_.max_body_bytes) + " bytes: " + request.url);
      }
      answer.body.append(chunk, static_cast<std::size_t>(read));
    }
    return answer;
  }

 private:
  std::shared_ptr<const ExtraAuthorities> authorities_;
  HttpLimits limits_;
};

}  // namespace

std::unique_ptr<HttpExchange> make_soup_exchange(std::shared_ptr<const ExtraAuthorities> authorities,
                                                 HttpLimits limits) {
  return std::make_unique<SoupExchange>(std::move(authorities), limits);
}

}  // namespace platform::pairing
