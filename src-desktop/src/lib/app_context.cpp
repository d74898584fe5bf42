#include "lib/app_context.hpp"

#include <filesystem>

#include "lib/build_id.hpp"
#include "lib/settings.hpp"
#include "platform/paths/path_service.hpp"

extern const platform::AssetTable kShellEmbeddedAssets;

namespace shell_desktop {

namespace {

platform::CspDirectives content_security_policy() {
  return {
      {"default-src", "'self'"},
      {"connect-src", "'self' https: ipc: http://ipc.localhost mfeproxy: ws://localhost:3100 ws://127.0.0.1:3100"},
      {"font-src", "'self' https: data:"},
      {"img-src", "'self' https: data: blob:"},
      {"script-src", "'self' mfeproxy:"},
      {"style-src", "'self'"},
      {"worker-src", "'self' blob:"},
      // Neither a form nor an injected <base> may send the page or its
      // relative script URLs elsewhere.
      {"form-action", "'self'"},
      {"base-uri", "'self'"},
  };
}

// An installed product keeps its resources where the package put them; a build
// tree keeps them next to the executable.
std::string default_resource_dir() {
  const std::filesystem::path configured = settings::kResourceDir;
  if (configured.is_absolute()) return configured.string();
  return (platform::PathService::executable_dir() / configured).lexically_normal().string();
}

}  // namespace

platform::AppConfig build_app_context(const StartOptions& options) {
  platform::AppConfig config;
  config.product_name = "Brenko PDV";
  config.version = kProgramVersion;
  config.build_id = kBuildId;
  config.identifier = settings::kAppIdentifier;
  config.asset_scheme = "app";
  config.window = {"main", "Brenko PDV", "index.html", 1280, 800, 960, 600, true};
  config.assets = &kShellEmbeddedAssets;
  config.csp = content_security_policy();
  config.style_nonce_placeholder = "__DESKTOP_STYLE_NONCE__";
  config.deep_link_schemes = {"brenko"};
  config.fetch_scope_suffixes = {settings::kProdDomainSuffix, settings::kStagingDomainSuffix};
  config.resource_dir = options.resource_dir.empty() ? default_resource_dir() : options.resource_dir;
  config.open_external_links = settings::kOpenExternalLinks;
  config.automation = options.automation;
  return config;
}

}  // namespace shell_desktop
