/*
 * Turns a request path into a full answer from the embedded assets: the path is resolved, the body
 * is decompressed, and only HTML goes through the extra policy and nonce step.
 */
#include "platform/app/asset_server.hpp"

#include <vector>

#include "platform/assets/asset_resolver.hpp"

namespace platform {

SchemeResponse serve_embedded_asset(const AppConfig& config, const std::string& request_path) {
  const EmbeddedAsset* asset = config.assets ? resolve_asset(*config.assets, request_path) : nullptr;
  if (asset == nullptr) return {404, {{"Content-Type", "text/plain; charset=utf-8"}}, "not found"};
  auto body = decompress_asset(*asset);
  if (!body) return {500, {{"Content-Type", "text/plain; charset=utf-8"}}, "corrupt embedded asset"};

  const std::string_view type = content_type_for(asset->path);
  if (type != "text/html") return {200, {{"Content-Type", std::string(type)}}, std::move(*body)};

  // The same nonce goes into the policy header and the body, since a style whose nonce differs
  // from the header's would not match the policy.
  const std::string nonce = random_nonce();
  std::vector<std::string_view> hashes;
  // `config.assets` cannot be null here, because `asset` would then be null and the 404 already
  // returned.
  for (const auto& script : config.assets->injected_scripts) hashes.push_back(script.csp_hash);
  return {200,
          // Each page answer carries its own nonce, so the engine must never reuse one.
          {{"Content-Type", "text/html; charset=utf-8"},
           {"Cache-Control", "no-store"},
           {"Content-Security-Policy", build_csp_header(config.csp, hashes, nonce)}},
          apply_style_nonce(std::move(*body), config.style_nonce_placeholder, nonce)};
}

}  // namespace platform
