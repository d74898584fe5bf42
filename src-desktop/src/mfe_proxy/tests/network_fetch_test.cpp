/*
 * Runs real HTTP exchanges against small servers on the loopback interface and checks what the
 * network fetch reports for them. The client works on the main loop, which `fetch` keeps turning
 * until the result arrives, while the servers run on threads of their own or are bare sockets. An
 * exchange ends either in an answer, which may be marked as refused, or in an error for time-outs,
 * failed connections and lack of memory. Some tests pass the outcome on to resolve_with_copy to
 * check what the page would get.
 */
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/copy_resolution.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/network_fetch.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

using platform::test_support::iterate_until;
using Outcome = platform::Result<mfe_proxy::NetworkAnswer>;

// Atomic because the server's thread increments it while the test reads it on the main thread.
std::atomic<int> landed_hits{0};

// One exchange as the scheme handler runs it: started on the main thread, finished by its main loop.
Outcome fetch(const url::Url& target, const mfe_proxy::FetchOptions& options, mfe_proxy::Validators validators = {}) {
  // Stays empty until the callback runs, and the callback needs the main loop that iterate_until
  // turns; a plain wait here would block the exchange itself.
  std::optional<Outcome> outcome;
  mfe_proxy::fetch_network_async(
      target, options, [&](Outcome result) { outcome = std::move(result); }, {}, std::move(validators));
  if (!iterate_until([&] { return outcome.has_value(); })) return platform::make_error("the exchange never ended");
  return std::move(*outcome);
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The path selects the behaviour. Branches that build the whole response return early; the others
// only adjust status, body or headers and reach the common end. A path without a branch, such as
// "/no-type", therefore gets a 200 without a Content-Type.
void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  const std::string p = path;
  const char* body = "export default 1;";
  int status = 200;
  if (p == "/landed") {
    ++landed_hits;
  } else if (p.starts_with("/redirect")) {
    // "/redirect-abs" points at this very server over http, "/redirect-rel" relatively.
    GUri* self = soup_server_message_get_uri(message);
    // The port is chosen by the system when the server starts, so it is taken from the request's
    // own address.
    const std::string absolute = "http://127.0.0.1:" + std::to_string(g_uri_get_port(self)) + "/landed";
    soup_message_headers_append(headers, "Location", p == "/redirect-abs" ? absolute.c_str() : "/landed");
    status = 302;
  } else if (p == "/hang") {
    // A paused message sends nothing and keeps its connection open, so the client sees neither
    // headers nor an end.
    soup_server_message_pause(message);
    return;
  } else if (p == "/endless") {
    // A body that never ends: one more chunk each time the last one is written.
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_server_message_set_status(message, 200, nullptr);
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // The chunk is static because SOUP_MEMORY_STATIC makes libsoup use the bytes without copying
    // them.
    const auto more = +[](SoupServerMessage* m, gpointer) {
      static const std::string chunk(1024, 'y');
      soup_message_body_append(soup_server_message_get_response_body(m), SOUP_MEMORY_STATIC, chunk.data(),
                               chunk.size());
    };
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(more), nullptr);
    // The signal comes only after a chunk has been written, so the first one must be added by hand
    // to start the sequence.
    more(message, nullptr);
    return;
  } else if (p == "/big" || p == "/big-chunked") {
    // Both paths send the same 4096 bytes: "/big" announces the length in advance, while chunked
    // encoding leaves the client to find it out as it reads.
    if (p == "/big-chunked") soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_server_message_set_status(message, 200, nullptr);
    const std::string big(4096, 'x');
    // The bytes must be copied, since `big` is gone before the server writes them.
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, big.data(), big.size());
    soup_message_body_complete(soup_server_message_get_response_body(message));
    return;
  } else if (p == "/etag") {
    const char* sent = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "If-None-Match");
    // Added before the comparison so that the 304 carries the validators and the freshness as
    // well.
    soup_message_headers_append(headers, "ETag", "\"v1\"");
    soup_message_headers_append(headers, "Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT");
    soup_message_headers_append(headers, "Cache-Control", "public, max-age=60, immutable");
    if (sent != nullptr && std::string(sent) == "\"v1\"") {
      soup_server_message_set_status(message, 304, nullptr);
      return;
    }
  } else if (p == "/missing") {
    status = 404;
    body = "not here";
    soup_message_headers_append(headers, "Content-Type", "text/html");
  } else if (p == "/two-types") {
    soup_message_headers_append(headers, "Content-Type", "text/first");
    soup_message_headers_append(headers, "Content-Type", "text/second");
  } else if (p == "/empty-type") {
    soup_message_headers_append(headers, "Content-Type", "");
  } else if (p == "/latin-type") {
    // A lone 0xE9 byte is not valid UTF-8, so the client cannot use this value as text.
    soup_message_headers_append(headers, "Content-Type", "text/caf\xe9");
  }
  soup_server_message_set_status(message, status, nullptr);
  soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, body, strlen(body));
}

// A plain-HTTP server on 127.0.0.1 running on its own thread.
class LocalServer {
 public:
  LocalServer() {
    // The promise is a local that the thread uses by reference. The constructor also waits for
    // `started_`, which is set later than the port, so it cannot return while the thread is still
    // using the promise.
    std::promise<int> port;
    auto ready = port.get_future();
    thread_ = std::thread([this, &port] {
      GMainContext* context = g_main_context_new();
      // As the thread's default context it receives the server's sources, so requests are served
      // on this thread and not on the main loop, where the client runs.
      g_main_context_push_thread_default(context);
      SoupServer* server = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server, nullptr, serve, nullptr, nullptr);
      // Port 0 lets the system pick a free one, so parallel runs do not collide; the real number
      // is read back from the server's address.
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
    // Waits until `loop_` is set, because the destructor uses it from the main thread.
    started_.get_future().wait();
  }
  ~LocalServer() {
    // Ends the loop from outside; the thread then releases the server, loop and context it
    // created, and the join waits for that.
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
  // A missing type and one that is not valid text both become application/javascript. An empty
  // header is a usable value and stays empty, and of two headers the first counts.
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
    const auto answer = fetch(server.at(c.path), {});
    ASSERT_TRUE(answer.ok()) << c.path << ": " << answer.error();
    EXPECT_EQ(answer.value().status, c.status) << c.path;
    EXPECT_EQ(answer.value().content_type, c.content_type) << c.path;
    EXPECT_EQ(answer.value().body, c.body) << c.path;
  }
}

TEST(FetchNetwork, OnlySuccessfulAnswersBecomeTheStoredCopy) {
  LocalServer server;
  // A 404 is a complete answer: it reaches the page with its own body but is not stored.
  const auto missing =
      mfe_proxy::resolve_with_copy(fetch(server.at("/missing"), {}), std::nullopt, server.at("/missing"), now_ms());
  EXPECT_EQ(missing.response.status, 404);
  EXPECT_EQ(missing.response.body, "not here");
  EXPECT_EQ(missing.response.headers.at(1).second, "network");
  EXPECT_EQ(missing.update, mfe_proxy::CopyUpdate::none);

  // The ".js" path is a target that needs a script; the type assumed for an answer without one
  // satisfies that, so the answer is stored.
  const auto found = mfe_proxy::resolve_with_copy(fetch(server.at("/no-type.js"), {}), std::nullopt,
                                                  server.at("/no-type.js"), now_ms());
  EXPECT_EQ(found.response.status, 200);
  EXPECT_EQ(found.response.body, "export default 1;");
  EXPECT_EQ(found.update, mfe_proxy::CopyUpdate::whole);
  EXPECT_EQ(found.meta.status, 200);
  EXPECT_EQ(found.meta.content_type, "application/javascript");
  EXPECT_EQ(found.meta.url, server.at("/no-type.js").href());
}

// Nothing listens on port 1, so the connection is refused at once.
TEST(FetchNetwork, ARefusedConnectionAnswersWithThisTargetsDiskCopyOnly) {
  const platform::test_support::TempDir root("mfe-fallback");
  const auto target = url::parse("https://127.0.0.1:1/remoteEntry.js").value();
  const auto dir = mfe_proxy::mfe_assets_dir(root.path());
  ASSERT_TRUE(dir.ok()) << dir.error();
  const std::string key = mfe_proxy::cache_key(target.href());
  // Reads the disk again on each call, so every write below shows in the next answer.
  const auto answer = [&] {
    return mfe_proxy::resolve_with_copy(
        fetch(target, {}), mfe_proxy::read_disk_cache_for(dir.value(), key, target.href()), target, now_ms());
  };

  const auto no_copy = answer();
  EXPECT_EQ(no_copy.response.status, 502);
  EXPECT_TRUE(no_copy.response.body.starts_with("mfeproxy: fetch falhou: ")) << no_copy.response.body;
  EXPECT_EQ(no_copy.update, mfe_proxy::CopyUpdate::none);

  mfe_proxy::write_disk_cache(dir.value(), key, {200, "text/javascript", target.href()}, "cached();");
  const auto from_disk = answer();
  EXPECT_EQ(from_disk.response.status, 200);
  EXPECT_EQ(from_disk.response.body, "cached();");
  EXPECT_EQ(from_disk.response.headers.at(1),
            (std::pair<std::string, std::string>{"X-Mfe-Proxy-Cache", "disk-fallback"}));

  // Another target whose URL has the same key is not this one's copy.
  mfe_proxy::write_disk_cache(dir.value(), key, {200, "text/javascript", "https://x/"}, "other();");
  // The write above replaced the only entry under this key, and its record names another address,
  // so the target is left without a copy.
  EXPECT_EQ(answer().response.status, 502);

  // A control character cannot go into a header, so no response can be built from this copy; the
  // page gets a 502 that says so.
  mfe_proxy::write_disk_cache(dir.value(), key, {200, "text/\x01", target.href()}, "cached();");
  const auto unbuildable = answer();
  EXPECT_EQ(unbuildable.response.status, 502);
  EXPECT_TRUE(unbuildable.response.body.starts_with("mfeproxy: copia em disco invalida: "))
      << unbuildable.response.body;
}

// Accepts TCP connections (the kernel does) and never says a word.
class SilentListener {
 public:
  SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
    // The port was left at 0 in the bind, so the system chose one; this call reads it back.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

// Answers one connection with a declared length and then a byte every 50 ms, forever.
class TricklingServer {
 public:
  TricklingServer() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket is already listening and the members it uses are set.
    thread_ = std::thread([this] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // Promises 1000 bytes; at one byte every 50 ms the whole body would take about 50 seconds.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-Length: 1000\r\n\r\n";
      bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
      while (open && !stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // When the client has given up, MSG_NOSIGNAL turns the write into an error that ends the
        // loop; otherwise SIGPIPE would end the test process.
        open = ::send(client, "y", 1, MSG_NOSIGNAL) > 0;
      }
      ::close(client);
    });
  }
  ~TricklingServer() {
    // The flag ends the sending loop, and the shutdown wakes an accept that no client ever
    // reached. The socket is closed only after the join, so the thread does not use a closed
    // descriptor.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  url::Url at() const { return url::parse("http://127.0.0.1:" + std::to_string(port_) + "/trickle.js").value(); }

 private:
  int fd_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

mfe_proxy::FetchOptions quick_options() {
  mfe_proxy::FetchOptions options;
  // The loopback address is not in the list, yet these tests fetch from it: here only the targets
  // of redirects are held to the list.
  options.allow_list = {"tavrion.com.br", "tavrion-staging.com.br"};
  options.connect_timeout = std::chrono::milliseconds(300);
  options.idle_timeout = std::chrono::seconds(10);
  options.max_body_bytes = 4096;
  return options;
}

TEST(FetchNetwork, RedirectsOutsideTheAllowListAreRefusedBeforeAnyTraffic) {
  LocalServer server;
  // The counter is shared by the whole program, so an earlier value must not leak into the check
  // at the end.
  landed_hits = 0;
  for (const char* path : {"/redirect-abs", "/redirect-rel"}) {
    const auto answer = fetch(server.at(path), quick_options());
    ASSERT_TRUE(answer.ok()) << answer.error();
    // A refusal is an answer with a 502 and a flag, not an error, so `ok()` holds. The relative
    // redirect gives the same full address in the message because it is resolved against the
    // request's address first.
    EXPECT_TRUE(answer.value().refused) << path;
    EXPECT_EQ(answer.value().status, 502);
    EXPECT_EQ(answer.value().body, "mfeproxy: redirecionamento nao permitido para \"" + server.at("/landed").href() +
                                       "\" (allowlist: *.tavrion.com.br, *.tavrion-staging.com.br; scheme: https)");
  }
  // The server counts requests for the redirect's target; zero shows that the target was refused
  // before it was asked, not after.
  EXPECT_EQ(landed_hits, 0);

  // As the handler answers it: a 502 of the host, the copy untouched.
  const auto resolved = mfe_proxy::resolve_with_copy(fetch(server.at("/redirect-abs"), quick_options()), std::nullopt,
                                                     server.at("/redirect-abs"), now_ms());
  EXPECT_EQ(resolved.response.status, 502);
  EXPECT_TRUE(resolved.response.body.starts_with("mfeproxy: redirecionamento nao permitido para "))
      << resolved.response.body;
  EXPECT_EQ(resolved.update, mfe_proxy::CopyUpdate::none);
}

TEST(FetchNetwork, BodiesOverTheLimitAreRefusedWhetherDeclaredOrStreamed) {
  LocalServer server;
  for (const char* path : {"/big", "/big-chunked"}) {
    auto options = quick_options();
    // One byte less than the body, which is refused; with 4096 below the same body passes, so the
    // limit itself is still allowed.
    options.max_body_bytes = 4095;
    const auto refused = fetch(server.at(path), options);
    ASSERT_TRUE(refused.ok()) << refused.error();
    EXPECT_TRUE(refused.value().refused) << path;
    EXPECT_EQ(refused.value().body, "mfeproxy: resposta maior que o limite de 4095 bytes");

    options.max_body_bytes = 4096;
    const auto exact = fetch(server.at(path), options);
    ASSERT_TRUE(exact.ok()) << exact.error();
    EXPECT_FALSE(exact.value().refused) << path;
    EXPECT_EQ(exact.value().body.size(), 4096U);
  }
  // Giving up on a body that never ends must not wait for its end.
  const auto endless = fetch(server.at("/endless"), quick_options());
  ASSERT_TRUE(endless.ok()) << endless.error();
  EXPECT_EQ(endless.value().body, "mfeproxy: resposta maior que o limite de 4096 bytes");
}

TEST(FetchNetwork, SilentServersTimeOut) {
  LocalServer server;
  auto idle = quick_options();
  idle.idle_timeout = std::chrono::seconds(1);
  const auto hung = fetch(server.at("/hang"), idle);
  // Time-outs are errors and not refused answers, so a caller with a copy on disk can fall back to
  // it.
  ASSERT_FALSE(hung.ok());
  EXPECT_TRUE(hung.error().starts_with("mfeproxy: fetch falhou: ")) << hung.error();

  // TCP connects, the TLS handshake never answers: the connect deadline ends
  // it, long before the idle time-out would.
  SilentListener silent;
  auto options = quick_options();
  options.idle_timeout = std::chrono::seconds(30);
  // The https scheme matters: the client sends its TLS greeting and waits for a reply that never
  // comes. The 300 ms connect time-out thus has to cover the handshake and not only the TCP
  // connection.
  const auto handshake = fetch(url::parse("https://127.0.0.1:" + std::to_string(silent.port()) + "/").value(), options);
  ASSERT_FALSE(handshake.ok());
  EXPECT_EQ(handshake.error(), "mfeproxy: fetch falhou: tempo de conexao esgotado");
}

TEST(FetchNetwork, AnAnswerThatTricklesEndsAtItsTotalTime) {
  TricklingServer server;
  auto options = quick_options();
  options.idle_timeout = std::chrono::seconds(30);
  // The total allowed is 600 ms + 1000 / 16384 s, about 661 ms, which the message shows in whole
  // seconds as 0. A byte arrives every 50 ms, so the idle time-out never gets its 30 seconds of
  // silence.
  options.answer_base_time = std::chrono::milliseconds(600);
  const auto started = std::chrono::steady_clock::now();
  const auto answer = fetch(server.at(), options);
  ASSERT_FALSE(answer.ok());
  // 600 ms plus 1000 bytes at 16 KiB/s.
  EXPECT_EQ(answer.error(), "mfeproxy: fetch falhou: tempo total esgotado (0 s para 1000 bytes)");
  // Both the idle time-out and the full body would take longer than this, so only the total time
  // can have ended the exchange.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST(FetchNetwork, SendsTheCopysValidatorsAndPassesA304WithTheServersFreshness) {
  LocalServer server;
  const auto first = fetch(server.at("/etag"), quick_options());
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value().status, 200);
  EXPECT_EQ(first.value().etag, "\"v1\"");
  EXPECT_EQ(first.value().last_modified, "Wed, 16 Dec 2026 10:00:00 GMT");
  // The header has both immutable and a max-age above zero, which together give a time until which
  // the copy needs no question.
  ASSERT_TRUE(first.value().fresh_until_ms.has_value());

  // The server compares only the ETag it sent before; a match gives a 304 with an empty body that
  // repeats the ETag.
  const auto second = fetch(server.at("/etag"), quick_options(), {first.value().etag, first.value().last_modified});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value().status, 304);
  EXPECT_EQ(second.value().body, "");
  EXPECT_EQ(second.value().etag, "\"v1\"");
}

TEST(CacheControl, OnlyImmutableAnswersWithAMaxAgeAreFreshWithoutAsking) {
  // The time passed in is 1000 ms and max-age is in seconds, so 60 gives 1000 + 60 * 1000 = 61000.
  // Names match in any letter case, with or without spaces after the comma. A max-age that is
  // zero, negative or not entirely a number gives no freshness, and no-cache or no-store overrules
  // the rest.
  const struct {
    const char* header;
    std::optional<int64_t> until;
  } cases[] = {
      {"public, max-age=31536000, immutable", 1000 + 31536000000LL},
      {"Immutable,MAX-AGE=60", 61000},
      {"max-age=60", std::nullopt},
      {"immutable", std::nullopt},
      {"immutable, max-age=0", std::nullopt},
      {"immutable, max-age=-5", std::nullopt},
      {"immutable, max-age=6x", std::nullopt},
      {"immutable, max-age=60, no-cache", std::nullopt},
      {"no-store, immutable, max-age=60", std::nullopt},
      {"no-cache", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mfe_proxy::immutable_until(c.header, 1000), c.until) << c.header;
}

TEST(FetchNetwork, BodiesWaitForRoomInTheBudgetOrFailWhenTheirLengthIsUnknown) {
  LocalServer server;
  auto options = quick_options();
  options.budget = mfe_proxy::ByteBudget::create(8192);
  // Leaves 192 of 8192 bytes, too few for the 4096 of "/big".
  auto other = options.budget->try_take(8000);
  ASSERT_TRUE(other.has_value());

  // Declared length: waits, holding nothing, until the other body is gone.
  std::optional<platform::Result<mfe_proxy::NetworkAnswer>> declared;
  mfe_proxy::fetch_network_async(server.at("/big"), options,
                                 [&](platform::Result<mfe_proxy::NetworkAnswer> r) { declared = std::move(r); });
  const auto waited_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  // The main loop must keep turning during this wait; otherwise the missing result would only show
  // that the exchange had not run, not that it was waiting for room.
  iterate_until([&] { return declared.has_value() || std::chrono::steady_clock::now() > waited_until; });
  EXPECT_FALSE(declared.has_value());
  // Giving the 8000 bytes back is what lets the waiting body start.
  other.reset();
  ASSERT_TRUE(iterate_until([&] { return declared.has_value(); }));
  ASSERT_TRUE(declared->ok()) << declared->error();
  EXPECT_EQ(declared->value().body.size(), 4096U);
  // The answer keeps its share of the budget for as long as it lives, so the bytes are still
  // counted here and return to zero only when it is destroyed.
  EXPECT_GE(options.budget->in_use(), 4096U);
  declared.reset();
  EXPECT_EQ(options.budget->in_use(), 0U);

  // Unknown length and no room: a clear failure at once.
  auto all = options.budget->try_take(8192);
  // With no length announced there is no amount to wait for, so the full budget fails the exchange
  // at its first need for room.
  std::optional<platform::Result<mfe_proxy::NetworkAnswer>> chunked;
  mfe_proxy::fetch_network_async(server.at("/big-chunked"), options,
                                 [&](platform::Result<mfe_proxy::NetworkAnswer> r) { chunked = std::move(r); });
  ASSERT_TRUE(iterate_until([&] { return chunked.has_value(); }));
  ASSERT_FALSE(chunked->ok());
  EXPECT_EQ(chunked->error(), "mfeproxy: memoria para respostas esgotada (8192 de 8192 bytes em uso)");
}

TEST(FetchNetwork, HeadersInComesOnceBeforeTheBodyAndNeverForAFailure) {
  LocalServer server;
  const auto run = [&](const char* path, mfe_proxy::FetchOptions options) {
    // Counts the calls of the headers callback; the second number is a snapshot taken when the
    // exchange ends. Equal values of 1 mean a single call that came before the result, and a later
    // call would make them differ.
    int headers_in = 0;
    int headers_in_before_done = 0;
    bool done = false;
    mfe_proxy::fetch_network_async(
        server.at(path), options,
        [&](platform::Result<mfe_proxy::NetworkAnswer>) {
          headers_in_before_done = headers_in;
          done = true;
        },
        [&] { ++headers_in; });
    EXPECT_TRUE(iterate_until([&] { return done; })) << path;
    return std::pair{headers_in, headers_in_before_done};
  };
  EXPECT_EQ(run("/big-chunked", quick_options()), std::pair(1, 1));
  auto idle = quick_options();
  idle.idle_timeout = std::chrono::seconds(1);
  // The server never sends headers here, so the exchange ends by the idle time-out without the
  // callback having run.
  EXPECT_EQ(run("/hang", idle), std::pair(0, 0));
}

}  // namespace
