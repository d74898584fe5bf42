#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/result.hpp"

namespace platform {
class ExtraAuthorities;
}

namespace platform::pairing {

struct HttpRequest {
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent as application/json when present.
  std::optional<std::string> json_body;
};

struct HttpAnswer {
  unsigned status = 0;
  std::string content_type;  // media type only, lower case
  std::string body;
};

// One request and its whole answer. Every failure to get an answer (refused
// redirect, oversized body, time-out, TLS, network) is an error.
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;
  virtual Result<HttpAnswer> send(const HttpRequest& request) = 0;
};

struct HttpLimits {
  // Pairing and login answers are a few hundred bytes.
  std::size_t max_body_bytes = 64 * 1024;
  std::chrono::seconds total{20};
  unsigned idle_seconds = 15;
};

// Blocking libsoup requests for a worker thread: no redirects followed, the
// body bounded, a deadline over the whole exchange. Certificates are checked
// by the system store and, in development builds, `authorities`.
std::unique_ptr<HttpExchange> make_soup_exchange(std::shared_ptr<const ExtraAuthorities> authorities,
                                                 HttpLimits limits = {});

}  // namespace platform::pairing
