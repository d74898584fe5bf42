/*
 * Fills the platform's AppConfig from fixed values, the executable's settings and the start
 * options. The security policy and the fetch scope are both derived from compiled_trust(), so a
 * change to the trusted domains reaches both.
 */
#include "lib/app_context.hpp"

#include <filesystem>

#include "lib/build_id.hpp"
#include "lib/settings.hpp"
#include "lib/trust_policy.hpp"
#include "platform/paths/path_service.hpp"

extern const platform::AssetTable kShellEmbeddedAssets;

namespace shell_desktop {

namespace {

// An installed product keeps its resources where the package put them; a build
// tree keeps them next to the executable.
std::string default_resource_dir() {
  // A relative setting is resolved against the executable, not the working directory: "../share"
  // beside "/opt/app/bin" gives "/opt/app/share". An empty one leaves the executable's own
  // directory.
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
  config.csp = content_security_policy(compiled_trust());
  config.style_nonce_placeholder = "__DESKTOP_STYLE_NONCE__";
  config.deep_link_schemes = {"brenko"};
  config.fetch_scope_suffixes = trusted_suffixes(compiled_trust());
  // A directory given at start wins over the compiled-in one; only development builds parse that
  // option, so elsewhere it stays empty.
  config.resource_dir = options.resource_dir.empty() ? default_resource_dir() : options.resource_dir;
  config.open_external_links = settings::kOpenExternalLinks;
  config.automation = options.automation;
  return config;
}

}  // namespace shell_desktop
