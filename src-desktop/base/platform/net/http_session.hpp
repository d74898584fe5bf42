#pragma once

#include <chrono>

#include "platform/core/gobject_ptr.hpp"

using SoupSession = struct _SoupSession;

namespace platform {

struct HttpSessionLimits {
  int max_connections = 2;
  int max_connections_per_host = 2;
  // Silence on an open connection before a request fails (the session's I/O timeout).
  std::chrono::seconds idle_timeout{30};
};

// Every HTTP client of the host starts from this session: bounded connections, the I/O timeout, the system's
// trust store shared between clients (shared_trust.hpp), and no cookies, credentials or caches. Certificate
// authorities of a development build are attached per message (ExtraAuthorities).
GObjectPtr<SoupSession> new_http_session(const HttpSessionLimits& limits);

}  // namespace platform
