#include "mfe_proxy/fetch_target.hpp"

#include "mfe_proxy/cache_fallback.hpp"
#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/disk_cache.hpp"

namespace mfe_proxy {

ProxyResponse fetch_target(const platform::Result<std::filesystem::path>& app_cache_dir, const url::Url& target,
                           const FetchOptions& options) {
  const auto dir = mfe_assets_dir(app_cache_dir);
  if (!dir) return error_response(502, dir.error());
  const std::string key = cache_key(target.href());

  auto resolved = resolve_with_cache_fallback(
      fetch_network(target, options), [&] { return read_disk_cache(dir.value(), key); },
      [&](const CacheMeta& meta, const std::string& body) { write_disk_cache(dir.value(), key, meta, body); });
  if (!resolved) return error_response(502, resolved.error());

  ResolvedAnswer answer = std::move(resolved).value();
  auto response =
      proxied_response(answer.status, std::move(answer.content_type), std::move(answer.body), answer.source);
  if (!response) return error_response(502, "mfeproxy: falha ao montar resposta");
  return std::move(response).value();
}

}  // namespace mfe_proxy
