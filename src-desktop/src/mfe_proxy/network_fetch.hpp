#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mfe_proxy/request_validation.hpp"
#include "platform/core/result.hpp"
#include "url/url.hpp"

using SoupSession = struct _SoupSession;

namespace platform {
class ExtraAuthorities;
}

namespace mfe_proxy {

struct FetchOptions {
  // The HTTP client to use, created on the thread that runs the exchanges;
  // without one, each exchange makes its own.
  std::shared_ptr<SoupSession> session;
  // Certificate authorities trusted besides the system store (development
  // builds); a server is accepted when either verifies it.
  std::shared_ptr<const platform::ExtraAuthorities> authorities;
  // Every redirect hop must pass this list too; an empty list refuses them all.
  AllowList allow_list;
  // Up to the end of the TLS handshake. Handshakes wait for GLib's worker
  // threads, so a burst of module requests needs some slack here.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
  // Longest wait for any byte once connected.
  std::chrono::milliseconds idle_timeout{std::chrono::seconds(30)};
  std::uint64_t max_body_bytes = 64ull * 1024 * 1024;
  int max_redirects = 10;
};

struct NetworkAnswer {
  int status = 0;
  std::string content_type;  // already passed through content_type_or_default
  std::string body;
  // Set when the answer is the host's own refusal (a redirect out of the
  // allow-list, a body over the limit): it is passed on and never cached.
  bool refused = false;
};

using NetworkDone = std::function<void(platform::Result<NetworkAnswer>)>;
// The final answer's status and headers are in; its body follows.
using HeadersIn = std::function<void()>;

// A client for fetch_network_async that many requests share without waiting
// for each other: no limit on connections that a hung server could fill.
std::shared_ptr<SoupSession> make_shared_session(const FetchOptions& options);

// One GET of `target`, asynchronous on the calling thread's default main
// context. Redirects are followed only to targets that
// pass `options.allow_list`, checked at every hop before any traffic; any other
// redirect, and a body over `options.max_body_bytes`, give a refused 502.
// Fails with "mfeproxy: fetch falhou: <error>" when nothing was received and
// "mfeproxy: leitura do body falhou: <error>" when the body could not be read.
// `done` runs exactly once, on that context; `headers_in`, when given, at most
// once before it, when the answer after the last redirect starts.
void fetch_network_async(const url::Url& target, const FetchOptions& options, NetworkDone done,
                         HeadersIn headers_in = {});

// The same, blocking: runs the exchange on a private main context.
platform::Result<NetworkAnswer> fetch_network(const url::Url& target, const FetchOptions& options);

}  // namespace mfe_proxy
