/*
 * Turns the network's outcome for one target into the response to send, storing or reading the
 * disk entry kept under the target's key. fetch_target prepares the directory and downloads, then
 * answer_target binds the disk reader and writer that answer_with uses. Whatever fails along the
 * way ends as a 502 with a text body.
 */
#include "mfe_proxy/fetch_target.hpp"

#include "mfe_proxy/cache_fallback.hpp"
#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/disk_cache.hpp"

namespace mfe_proxy {

ProxyResponse answer_with(platform::Result<NetworkAnswer> network, const ReadCache& read_cache,
                          const WriteCache& write_cache) {
  // Handled before the fallback, so a refusal neither reads a copy nor reaches write_cache.
  if (network && network.value().refused) return error_response(502, std::move(network).value().body);
  auto resolved = resolve_with_cache_fallback(std::move(network), read_cache, write_cache);
  if (!resolved) return error_response(502, resolved.error());

  ResolvedAnswer answer = std::move(resolved).value();
  auto response =
      proxied_response(answer.status, std::move(answer.content_type), std::move(answer.body), answer.source);
  if (!response) return error_response(502, "mfeproxy: falha ao montar resposta");
  return std::move(response).value();
}

ProxyResponse answer_target(const std::filesystem::path& cache_dir, const url::Url& target,
                            platform::Result<NetworkAnswer> network) {
  const std::string key = cache_key(target.href());
  return answer_with(
      std::move(network), [&] { return read_disk_cache_for(cache_dir, key, target.href()); },
      [&](const CacheMeta& meta, const std::string& body) {
        // The record also names its target, which read_disk_cache_for compares so that a key
        // shared by two URLs counts as a miss.
        CacheMeta recorded = meta;
        recorded.url = target.href();
        write_disk_cache(cache_dir, key, recorded, body);
      });
}

ProxyResponse fetch_target(const platform::Result<std::filesystem::path>& app_cache_dir, const url::Url& target,
                           const FetchOptions& options) {
  const auto dir = mfe_assets_dir(app_cache_dir);
  if (!dir) return error_response(502, dir.error());
  return answer_target(dir.value(), target, fetch_network(target, options));
}

}  // namespace mfe_proxy
