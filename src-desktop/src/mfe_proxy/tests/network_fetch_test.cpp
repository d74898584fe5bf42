#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/fetch_target.hpp"
#include "mfe_proxy/network_fetch.hpp"

namespace {

void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  const std::string p = path;
  const char* body = "export default 1;";
  int status = 200;
  if (p == "/missing") {
    status = 404;
    body = "not here";
    soup_message_headers_append(headers, "Content-Type", "text/html");
  } else if (p == "/two-types") {
    soup_message_headers_append(headers, "Content-Type", "text/first");
    soup_message_headers_append(headers, "Content-Type", "text/second");
  } else if (p == "/empty-type") {
    soup_message_headers_append(headers, "Content-Type", "");
  } else if (p == "/latin-type") {
    soup_message_headers_append(headers, "Content-Type", "text/caf\xe9");
  }
  soup_server_message_set_status(message, status, nullptr);
  soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, body, strlen(body));
}

// A plain-HTTP server on 127.0.0.1 running on its own thread.
class LocalServer {
 public:
  LocalServer() {
    std::promise<int> port;
    auto ready = port.get_future();
    thread_ = std::thread([this, &port] {
      GMainContext* context = g_main_context_new();
      g_main_context_push_thread_default(context);
      SoupServer* server = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server, nullptr, serve, nullptr, nullptr);
      soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
      GSList* uris = soup_server_get_uris(server);
      port.set_value(g_uri_get_port(static_cast<GUri*>(uris->data)));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      loop_ = g_main_loop_new(context, FALSE);
      started_.set_value();
      g_main_loop_run(loop_);
      g_object_unref(server);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
    port_ = ready.get();
    started_.get_future().wait();
  }
  ~LocalServer() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  url::Url at(const std::string& path) const {
    return url::parse("http://127.0.0.1:" + std::to_string(port_) + path).value();
  }

 private:
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::promise<void> started_;
  int port_ = 0;
};

TEST(FetchNetwork, PassesStatusBodyAndTheFirstUsableContentType) {
  LocalServer server;
  const struct {
    const char* path;
    int status;
    const char* content_type;
    const char* body;
  } cases[] = {
      {"/missing", 404, "text/html", "not here"},
      {"/no-type", 200, "application/javascript", "export default 1;"},
      {"/two-types", 200, "text/first", "export default 1;"},
      {"/empty-type", 200, "", "export default 1;"},
      {"/latin-type", 200, "application/javascript", "export default 1;"},
  };
  for (const auto& c : cases) {
    const auto answer = mfe_proxy::fetch_network(server.at(c.path), {});
    ASSERT_TRUE(answer.ok()) << c.path << ": " << answer.error();
    EXPECT_EQ(answer.value().status, c.status) << c.path;
    EXPECT_EQ(answer.value().content_type, c.content_type) << c.path;
    EXPECT_EQ(answer.value().body, c.body) << c.path;
  }
}

TEST(FetchTarget, StoresOnlySuccessfulAnswers) {
  LocalServer server;
  const auto root = std::filesystem::temp_directory_path() / ("mfe-fetch-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);

  const auto missing = mfe_proxy::fetch_target(root, server.at("/missing"), {});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "not here");
  EXPECT_EQ(missing.headers.at(1).second, "network");
  EXPECT_TRUE(std::filesystem::is_empty(root / "mfe-assets"));

  const auto found = mfe_proxy::fetch_target(root, server.at("/no-type"), {});
  EXPECT_EQ(found.status, 200);
  const std::string key = mfe_proxy::cache_key(server.at("/no-type").href());
  const auto stored = mfe_proxy::read_disk_cache(root / "mfe-assets", key);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->meta, (mfe_proxy::CacheMeta{200, "application/javascript"}));
  EXPECT_EQ(stored->body, "export default 1;");
  std::filesystem::remove_all(root);
}

}  // namespace
