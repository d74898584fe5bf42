/*
 * Runs the libsoup exchange against a real HTTP server on the loopback address and checks one good
 * answer and three failures: a redirect, an oversized body and a silent server. The server has its
 * own thread and main context, so it can answer while the test thread blocks in send. The
 * requested path picks the behaviour.
 */
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/services/pairing/device_http.hpp"

namespace {

using platform::pairing::HttpLimits;
using platform::pairing::HttpRequest;

// A plain HTTP server on its own thread and main context.
class TestServer {
 public:
  TestServer() {
    thread_ = std::thread([this] {
      // Must come before the server starts listening: libsoup attaches the listening sockets to
      // the thread-default context, and this loop iterates no other one.
      g_main_context_push_thread_default(context_);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, &TestServer::handle, this, nullptr);
      // Port 0 lets the system pick a free port, which is read back below. Storing it in port_
      // also ends the constructor's wait, so url() never sees 0.
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server_);
      port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      while (!stop_) g_main_context_iteration(context_, TRUE);
      g_object_unref(server_);
      g_main_context_pop_thread_default(context_);
    });
    while (port_ == 0) std::this_thread::yield();
  }
  ~TestServer() {
    stop_ = true;
    // The loop blocks inside the iteration, so setting stop_ alone would not end it. The flag is
    // set first so that the woken loop sees it.
    g_main_context_wakeup(context_);
    thread_.join();
    g_main_context_unref(context_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
    const std::string route = path;
    if (route == "/ok") {
      soup_server_message_set_status(message, 200, nullptr);
      soup_server_message_set_response(message, "application/json; charset=utf-8", SOUP_MEMORY_COPY, "{\"a\":1}", 7);
    } else if (route == "/redirect") {
      soup_server_message_set_redirect(message, 302, "/ok");
    } else if (route == "/large") {
      // 100 KiB is 102400 bytes, above the 65536 the test allows.
      const std::string body(100 * 1024, 'x');
      soup_server_message_set_status(message, 200, nullptr);
      soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
    } else if (route == "/hang") {
      soup_server_message_pause(message);  // never answered
    }
  }

  GMainContext* context_ = g_main_context_new();
  SoupServer* server_ = nullptr;
  std::atomic<unsigned> port_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(DeviceHttp, AnswersRedirectsOversizedBodiesAndTimeOuts) {
  TestServer server;
  auto http = platform::pairing::make_soup_exchange(nullptr, HttpLimits{64 * 1024, std::chrono::seconds(2), 1});

  auto ok = http->send(HttpRequest{"POST", server.url("/ok"), {}, "{}"});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok.value().status, 200u);
  // The server sent a charset parameter too; the exchange hands back the bare media type.
  EXPECT_EQ(ok.value().content_type, "application/json");
  EXPECT_EQ(ok.value().body, "{\"a\":1}");

  auto redirected = http->send(HttpRequest{"POST", server.url("/redirect"), {}, "{}"});
  // The target /ok would answer 200, so following the redirect would fail here.
  ASSERT_FALSE(redirected);
  EXPECT_NE(redirected.error().find("redirecionamento recusado (HTTP 302)"), std::string::npos);

  auto large = http->send(HttpRequest{"GET", server.url("/large"), {}, std::nullopt});
  ASSERT_FALSE(large);
  EXPECT_NE(large.error().find("resposta maior que 65536 bytes"), std::string::npos);

  auto patient = platform::pairing::make_soup_exchange(nullptr, HttpLimits{64 * 1024, std::chrono::seconds(1), 30});
  auto hung = patient->send(HttpRequest{"GET", server.url("/hang"), {}, std::nullopt});
  ASSERT_FALSE(hung);
  EXPECT_NE(hung.error().find("sem resposta em 1 s"), std::string::npos) << hung.error();
}

}  // namespace
