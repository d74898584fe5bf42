#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mfe_proxy/cache_meta.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/network_fetch.hpp"
#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/result.hpp"

namespace mfe_proxy {

// What to answer with before the headers are built.
struct ResolvedAnswer {
  int status = 0;
  std::string content_type;
  std::string body;
  CacheSource source = CacheSource::network;
};

using ReadCache = std::function<std::optional<CachedEntry>()>;
using WriteCache = std::function<void(const CacheMeta&, const std::string& body)>;

// The network is believed whenever it answered: a 2xx is stored and passed on,
// any other status is passed on without touching the cache. Only a network
// failure reads the cache; without a usable entry the network's message is the
// error.
platform::Result<ResolvedAnswer> resolve_with_cache_fallback(platform::Result<NetworkAnswer> network,
                                                             const ReadCache& read_cache,
                                                             const WriteCache& write_cache);

}  // namespace mfe_proxy
