/*
 * Chooses between a network result and the disk copy through two callbacks, at most one of which
 * is called per request: the writer after a 2xx, the reader after a network failure.
 */
#include "mfe_proxy/cache_fallback.hpp"

namespace mfe_proxy {

platform::Result<ResolvedAnswer> resolve_with_cache_fallback(platform::Result<NetworkAnswer> network,
                                                             const ReadCache& read_cache,
                                                             const WriteCache& write_cache) {
  if (network) {
    NetworkAnswer answer = std::move(network).value();
    if (answer.status >= 200 && answer.status <= 299) {
      // Has to come before the return below, which moves the content type and the body out of
      // `answer`.
      write_cache(CacheMeta{static_cast<uint16_t>(answer.status), answer.content_type}, answer.body);
    }
    return ResolvedAnswer{answer.status, std::move(answer.content_type), std::move(answer.body), CacheSource::network};
  }
  if (auto cached = read_cache()) {
    return ResolvedAnswer{cached->meta.status, std::move(cached->meta.content_type), std::move(cached->body),
                          CacheSource::disk_fallback};
  }
  return platform::make_error(network.error());
}

}  // namespace mfe_proxy
