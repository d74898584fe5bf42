/*
 * Builds a libsoup session from the given limits and, when the system has a certificate database,
 * installs the shared wrapper around it.
 */
#include "platform/net/http_session.hpp"

#include <libsoup/soup.h>

#include "platform/net/shared_trust.hpp"

namespace platform {

GObjectPtr<SoupSession> new_http_session(const HttpSessionLimits& limits) {
  auto session = GObjectPtr<SoupSession>::adopt(soup_session_new_with_options(
      "max-conns", limits.max_connections, "max-conns-per-host", limits.max_connections_per_host, "timeout",
      static_cast<guint>(limits.idle_timeout.count()), nullptr));
  if (GTlsDatabase* trust = new_shared_trust_database()) {
    soup_session_set_tls_database(session.get(), trust);
    // The session holds its own reference, so the one received here is dropped.
    g_object_unref(trust);
  }
  return session;
}

}  // namespace platform
