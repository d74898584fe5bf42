#include "lib/setup.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/services/deep_link/deep_link_plugin.hpp"

namespace shell_desktop {

platform::Result<void> setup_app(platform::App& app, const VaultPluginFactory& make_vault_plugin) {
  if (auto registered = platform::register_deep_link_schemes(app); !registered) return registered;

  auto local_data = app.paths().app_local_data_dir();
  if (!local_data) {
    std::fprintf(stderr, "nao foi possivel resolver app_local_data_dir: %s\n", local_data.error().c_str());
    std::exit(101);
  }
  const std::filesystem::path salt_path = local_data.value() / kVaultSaltFileName;
  if (!make_vault_plugin) return {};
  auto plugin = make_vault_plugin(salt_path);
  if (!plugin) return platform::make_error(plugin.error());
  return app.register_plugin(std::move(plugin).value());
}

}  // namespace shell_desktop
