#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/application.hpp"

namespace shell_desktop {

inline constexpr const char* kVaultSaltFileName = "tavrion-pairing.salt";

// Builds the plugins over the vault (the page's vaults, the pairing) for a salt file path.
using VaultPluginFactory =
    std::function<platform::Result<std::vector<std::unique_ptr<platform::Plugin>>>(const std::filesystem::path&)>;

// Why the setup step failed: `report` is the whole line the process ends with.
struct SetupFailure {
  std::string report;
};

// The setup step: registers the deep-link schemes with the desktop (a failure
// is logged and the start goes on), resolves the local data directory and
// registers the vault plugins over its salt file.
// Nothing is returned on success. It never ends the process itself: it runs
// inside a GTK callback, so the caller stops once the event loop has returned.
std::optional<SetupFailure> setup_app(platform::App& app, const VaultPluginFactory& make_vault_plugin);

// The same with the local data directory already resolved (or not).
std::optional<SetupFailure> setup_app_with(platform::App& app,
                                           const platform::Result<std::filesystem::path>& local_data,
                                           const VaultPluginFactory& make_vault_plugin);

}  // namespace shell_desktop
