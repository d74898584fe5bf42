#pragma once

using GTlsDatabase = struct _GTlsDatabase;

namespace platform {

// GLib's default certificate database behind a type of our own, for HTTP
// clients to share (a reference owned by the caller; null when the system has
// no database). Every question is answered by the default database, so
// verification is exactly the system's. The TLS backend loads the whole system
// trust store anew for each connection whose database is one of its own
// (hundreds of kilobytes and milliseconds of parsing per connection); through
// this type it never does.
GTlsDatabase* new_shared_trust_database();

}  // namespace platform
