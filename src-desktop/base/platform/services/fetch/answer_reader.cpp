/*
 * Sends a libsoup message and collects its answer in chunks, within a size limit and a deadline
 * that grows with the answer. One heap object carries the whole exchange: each callback takes
 * ownership back, then either hands it to the next read or finishes and lets it be destroyed. When
 * a limit is hit, the reason is recorded before the cancellable is triggered, so the final step
 * can tell such a stop from a cancel by the caller. Timer and callbacks run on the same
 * thread-default context and share the object without locks.
 */
#include "platform/services/fetch/answer_reader.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/core/gobject_ptr.hpp"

namespace platform::fetch {

namespace {

constexpr gsize kChunkBytes = 64 * 1024;

std::string size_text(std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; }

// One answer being read; owned by whichever callback is pending.
struct Reading {
  GObjectPtr<SoupSession> session;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GCancellable> cancellable;
  AnswerLimits limits;
  std::function<void(AnswerOutcome)> done;
  // Set at construction, so connecting and waiting for headers count towards the deadline.
  std::int64_t started_us = g_get_monotonic_time();
  // An owned reference, or null while no timer is armed. The source holds a raw pointer to this
  // object, which is why the destructor stops it.
  GSource* timer = nullptr;
  std::optional<AnswerOutcome::Kind> stopped;  // why this code cancelled, if it did
  std::string stop_reason;
  // Stays 0 unless the answer has a Content-Length.
  std::uint64_t announced = 0;
  GObjectPtr<GInputStream> stream;
  std::vector<std::uint8_t> body;

  ~Reading() { stop_timer(); }

  void stop_timer() {
    if (timer == nullptr) return;
    g_source_destroy(timer);
    g_source_unref(timer);
    timer = nullptr;
  }

  std::int64_t deadline_us() const {
    const std::uint64_t expected = std::max<std::uint64_t>(announced, body.size());
    return started_us +
           std::chrono::duration_cast<std::chrono::microseconds>(answer_deadline(limits, expected)).count();
  }

  // The first reason wins. Cancelling makes the pending operation end with an error, and its
  // callback then reaches finish, which reports this reason.
  void stop(AnswerOutcome::Kind kind, std::string reason) {
    if (stopped) return;
    stopped = kind;
    stop_reason = std::move(reason);
    g_cancellable_cancel(cancellable.get());
  }

  // (Re)arms the timer for the deadline as the answer now sizes it.
  void arm() {
    stop_timer();
    const std::int64_t left_us = deadline_us() - g_get_monotonic_time();
    // The division rounds down, so one millisecond is added to avoid waking early: 2500 us left
    // gives 3 ms. A deadline already past is clamped to 0 before that.
    timer = g_timeout_source_new(static_cast<guint>(std::max<std::int64_t>(left_us / 1000, 0) + 1));
    g_source_set_callback(timer, on_timer, this, nullptr);
    g_source_attach(timer, g_main_context_get_thread_default());
  }

  static gboolean on_timer(gpointer data) {
    auto* self = static_cast<Reading*>(data);
    // Drops this object's reference before arm() sets a new timer; returning G_SOURCE_REMOVE lets
    // GLib destroy the fired source.
    g_source_unref(self->timer);
    self->timer = nullptr;
    // Without an announced length the deadline moves as bytes arrive, but the timer is not reset
    // for each chunk. With a 60 s base and 32 KiB/s, 640 KiB read when it fires at 60 s puts the
    // deadline at 80 s, so it is armed again for the rest.
    if (g_get_monotonic_time() < self->deadline_us()) {
      self->arm();
    } else {
      const auto allowed = answer_deadline(self->limits, std::max<std::uint64_t>(self->announced, self->body.size()));
      self->stop(AnswerOutcome::Kind::deadline, "answer deadline exceeded: " + std::to_string(allowed.count() / 1000) +
                                                    " s for " + size_text(self->body.size()) + " read so far");
    }
    return G_SOURCE_REMOVE;
  }

  void finish(AnswerOutcome outcome) {
    stop_timer();
    // A recorded stop replaces whatever the callback passed in, even a complete body, and so
    // callers that have just stopped may pass an empty outcome.
    if (stopped) outcome = AnswerOutcome{*stopped, {}, stop_reason};
    done(std::move(outcome));
  }

  void finish_with_error(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      return finish({AnswerOutcome::Kind::cancelled, {}, "Request canceled"});
    }
    finish({AnswerOutcome::Kind::failed, {}, error != nullptr ? error->message : "unknown error"});
  }

  // Takes ownership and releases it into the callback's user data; on_read takes it back.
  void read_more(std::unique_ptr<Reading> self) {
    g_input_stream_read_bytes_async(stream.get(), kChunkBytes, G_PRIORITY_DEFAULT, cancellable.get(), on_read,
                                    self.release());
  }

  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> self(static_cast<Reading*>(data));
    GError* raw = nullptr;
    auto stream = GObjectPtr<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, &raw));
    GErrorPtr error(raw);
    if (!stream) return self->finish_with_error(error.get());
    self->stream = std::move(stream);
    SoupMessageHeaders* headers = soup_message_get_response_headers(self->message.get());
    // Other encodings announce no length, so for them the size limit applies only while reading.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
      self->announced = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
      if (self->announced > self->limits.max_body_bytes) {
        self->stop(AnswerOutcome::Kind::too_large, "answer too large: " + size_text(self->announced) +
                                                       " announced (at most " + size_text(self->limits.max_body_bytes) +
                                                       ")");
        return self->finish({});
      }
      // The check above bounds this allocation by the size limit.
      self->body.reserve(self->announced);
      // The first timer allowed only the base time; now the announced length extends it.
      self->arm();
    }
    // The raw pointer is taken first because the move empties `self`.
    Reading* reading = self.get();
    reading->read_more(std::move(self));
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> self(static_cast<Reading*>(data));
    GError* raw = nullptr;
    GBytesPtr chunk(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw));
    GErrorPtr error(raw);
    if (!chunk) return self->finish_with_error(error.get());
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk.get(), &size));
    // An empty chunk marks the end of the stream.
    if (size == 0) return self->finish({AnswerOutcome::Kind::complete, std::move(self->body), {}});
    // Tested before the chunk is added, so the body never grows past the limit; a body of exactly
    // the limit is accepted.
    if (self->body.size() + size > self->limits.max_body_bytes) {
      self->stop(AnswerOutcome::Kind::too_large,
                 "answer too large: more than " + size_text(self->limits.max_body_bytes));
      self->body = {};
      return self->finish({});
    }
    self->body.insert(self->body.end(), bytes, bytes + size);
    Reading* reading = self.get();
    reading->read_more(std::move(self));
  }
};

}  // namespace

std::chrono::milliseconds answer_deadline(const AnswerLimits& limits, std::uint64_t expected_bytes) {
  // A rate of 0 is raised to 1 to avoid dividing by zero.
  const auto rate = std::max<std::size_t>(limits.slowest_bytes_per_second, 1);
  // At 32 KiB/s, 48 KiB adds 49152 * 1000 / 32768 = 1500 ms to the base.
  return limits.base + std::chrono::milliseconds(expected_bytes * 1000 / rate);
}

void read_answer(SoupSession* session, SoupMessage* message, GCancellable* cancellable, const AnswerLimits& limits,
                 std::function<void(AnswerOutcome)> done) {
  auto reading = std::make_unique<Reading>();
  reading->session = GObjectPtr<SoupSession>::retain(session);
  reading->message = GObjectPtr<SoupMessage>::retain(message);
  reading->cancellable = GObjectPtr<GCancellable>::retain(cancellable);
  reading->limits = limits;
  reading->done = std::move(done);
  // Armed before sending, so a server that never answers also runs into the deadline.
  reading->arm();
  soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, Reading::on_sent, reading.release());
}

}  // namespace platform::fetch
