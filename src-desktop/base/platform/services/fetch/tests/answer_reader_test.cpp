#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/gobject_ptr.hpp"
#include "platform/services/fetch/answer_reader.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

using platform::fetch::AnswerLimits;
using platform::fetch::AnswerOutcome;
using Kind = AnswerOutcome::Kind;

// One more byte every 20 ms, for as long as the client reads.
gboolean trickle(gpointer data) {
  auto* message = SOUP_SERVER_MESSAGE(data);
  soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_STATIC, "y", 1);
  soup_server_message_unpause(message);
  return G_SOURCE_CONTINUE;
}

void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
  const std::string p = path;
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  SoupMessageBody* body = soup_server_message_get_response_body(message);
  soup_server_message_set_status(message, 200, nullptr);
  if (p == "/trickle") {
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    GSource* timer = g_timeout_source_new(20);
    g_source_set_callback(timer, trickle, message, nullptr);
    g_source_attach(timer, g_main_context_get_thread_default());
    g_signal_connect_swapped(message, "finished", G_CALLBACK(+[](GSource* source) {
                               g_source_destroy(source);
                               g_source_unref(source);
                             }),
                             timer);
    return;
  }
  if (p == "/chunked-4096") soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  const std::string text = p == "/small" ? "olá" : std::string(4096, 'x');
  soup_message_body_append(body, SOUP_MEMORY_COPY, text.data(), text.size());
  soup_message_body_complete(body);
}

// A plain-HTTP server on 127.0.0.1 running on its own thread.
class LocalServer {
 public:
  LocalServer() {
    std::promise<int> port;
    auto ready = port.get_future();
    thread_ = std::thread([this, &port] {
      GMainContext* context = g_main_context_new();
      context_ = context;
      g_main_context_push_thread_default(context);
      SoupServer* server = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server, nullptr, serve, nullptr, nullptr);
      soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server);
      loop_ = g_main_loop_new(context, FALSE);
      port.set_value(g_uri_get_port(static_cast<GUri*>(uris->data)));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      g_main_loop_run(loop_);
      g_object_unref(server);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
    port_ = ready.get();
  }
  // Quits from inside the loop: a quit that came before the loop ran would be lost.
  ~LocalServer() {
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        +[](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    g_source_unref(quit);
    thread_.join();
  }
  std::string at(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  int port_ = 0;
};

AnswerOutcome read(const std::string& url, const AnswerLimits& limits, bool cancel_at_start = false) {
  auto session = platform::GObjectPtr<SoupSession>::adopt(soup_session_new());
  auto message = platform::GObjectPtr<SoupMessage>::adopt(soup_message_new("GET", url.c_str()));
  auto cancellable = platform::GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  std::optional<AnswerOutcome> outcome;
  platform::fetch::read_answer(session.get(), message.get(), cancellable.get(), limits,
                               [&outcome](AnswerOutcome done) { outcome = std::move(done); });
  if (cancel_at_start) g_cancellable_cancel(cancellable.get());
  EXPECT_TRUE(platform::test_support::iterate_until([&] { return outcome.has_value(); }, std::chrono::seconds(30)))
      << url;
  return outcome.value_or(AnswerOutcome{Kind::failed, {}, "no answer"});
}

TEST(AnswerReader, AnswersAreBoundedInSizeAndInTotalTime) {
  LocalServer server;
  // Small figures for the test: 1000 bytes, 300 ms plus 1 ms per byte.
  const AnswerLimits limits{1000, std::chrono::milliseconds(300), 1000};
  const AnswerLimits roomy{10000, std::chrono::milliseconds(300), 1000};
  const struct {
    const char* path;
    AnswerLimits limits;
    Kind kind;
    std::string error;
    std::size_t body_size;
  } cases[] = {
      {"/small", limits, Kind::complete, "", 4},
      {"/length-4096", roomy, Kind::complete, "", 4096},
      {"/chunked-4096", roomy, Kind::complete, "", 4096},
      // Refused from the Content-Length, before the body is read.
      {"/length-4096", limits, Kind::too_large, "answer too large: 4096 bytes announced (at most 1000 bytes)", 0},
      {"/chunked-4096", limits, Kind::too_large, "answer too large: more than 1000 bytes", 0},
      // Bytes keep coming, too slowly to ever finish: the total deadline ends it.
      {"/trickle", roomy, Kind::deadline, "answer deadline exceeded", 0},
  };
  for (const auto& c : cases) {
    const auto outcome = read(server.at(c.path), c.limits);
    EXPECT_EQ(outcome.kind, c.kind) << c.path << ": " << outcome.error;
    EXPECT_TRUE(outcome.error.starts_with(c.error)) << c.path << ": " << outcome.error;
    EXPECT_EQ(outcome.body.size(), c.body_size) << c.path;
  }
}

TEST(AnswerReader, ACancelledReadSaysSo) {
  LocalServer server;
  const auto outcome = read(server.at("/trickle"), {1000, std::chrono::seconds(30), 1000}, true);
  EXPECT_EQ(outcome.kind, Kind::cancelled);
  EXPECT_EQ(outcome.error, "Request canceled");
}

TEST(AnswerReader, TheDeadlineGrowsWithTheAnswer) {
  const AnswerLimits limits{32 * 1024 * 1024, std::chrono::seconds(60), 32 * 1024};
  EXPECT_EQ(platform::fetch::answer_deadline(limits, 0), std::chrono::seconds(60));
  EXPECT_EQ(platform::fetch::answer_deadline(limits, 1024 * 1024), std::chrono::seconds(92));
  EXPECT_EQ(platform::fetch::answer_deadline(limits, 32 * 1024 * 1024), std::chrono::seconds(60 + 1024));
}

}  // namespace
