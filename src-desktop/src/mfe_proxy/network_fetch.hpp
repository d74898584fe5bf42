#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mfe_proxy/byte_budget.hpp"
#include "mfe_proxy/request_validation.hpp"
#include "platform/core/gobject_ptr.hpp"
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
  platform::GObjectPtr<SoupSession> session;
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
  // The whole answer, from the first hop to the last byte, must arrive within
  // answer_base_time plus its length (as declared, or as received so far)
  // read at slowest_rate: a server that trickles bytes cannot hold a request
  // forever, and a large body on a slow link still has its time.
  std::chrono::milliseconds answer_base_time{std::chrono::seconds(30)};
  std::uint64_t slowest_rate_bytes_per_second = 16 * 1024;
  // Shared by every download when set: a body waits for room in it (or fails,
  // when its length is not declared) instead of growing the heap without end.
  std::shared_ptr<ByteBudget> budget;
};

// What a stored copy says about itself, sent so that the server can answer
// 304 Not Modified.
struct Validators {
  std::optional<std::string> etag;
  std::optional<std::string> last_modified;
};

struct NetworkAnswer {
  int status = 0;
  std::string content_type;  // already passed through content_type_or_default
  std::string body;
  // Set when the answer is the host's own refusal (a redirect out of the
  // allow-list, a body over the limit): it is passed on and never cached.
  bool refused = false;
  std::optional<std::string> etag;
  std::optional<std::string> last_modified;
  // "Cache-Control: immutable" with "max-age": until when, in ms since the Unix epoch.
  std::optional<int64_t> fresh_until_ms;
  // The body's share of FetchOptions::budget; it goes back when dropped.
  std::shared_ptr<ByteBudget::Lease> lease;
};

// Until when an answer with this "Cache-Control" value may be used without
// asking, received at `now_ms`: only "immutable" answers with a "max-age"
// (and without "no-store"/"no-cache") count.
std::optional<int64_t> immutable_until(std::string_view cache_control, int64_t now_ms);

using NetworkDone = std::function<void(platform::Result<NetworkAnswer>)>;
// The final answer's status and headers are in; its body follows.
using HeadersIn = std::function<void()>;

// A client for fetch_network_async that many requests share. Its connections
// are bounded (kMaxConnections): a hung server cannot exhaust the file
// descriptors (a user unit's soft limit is 1,024, and the web view needs its
// own); requests beyond the bound queue in it, their total time running. No
// lower bound per host: modules come from one host, and its hung requests
// must not hold back the rest.
platform::GObjectPtr<SoupSession> make_shared_session(const FetchOptions& options);

// One GET of `target`, asynchronous on the calling thread's default main
// context. Redirects are followed only to targets that
// pass `options.allow_list`, checked at every hop before any traffic; any other
// redirect, and a body over `options.max_body_bytes`, give a refused 502.
// Fails with "mfeproxy: fetch falhou: <error>" when nothing was received and
// "mfeproxy: leitura do body falhou: <error>" when the body could not be read.
// `done` runs exactly once, on that context; `headers_in`, when given, at most
// once before it, when the answer after the last redirect starts.
// `validators` go out as "If-None-Match"/"If-Modified-Since"; a 304 is
// passed on like any other status, with an empty body. Past the answer's
// total time (see FetchOptions) it fails with "mfeproxy: fetch falhou: tempo
// total esgotado …".
void fetch_network_async(const url::Url& target, const FetchOptions& options, NetworkDone done,
                         HeadersIn headers_in = {}, Validators validators = {});

inline constexpr int kMaxConnections = 96;
inline constexpr int kMaxConnectionsPerHost = kMaxConnections;

}  // namespace mfe_proxy
