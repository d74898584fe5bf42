#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/app/application.hpp"

namespace shell_desktop {

inline constexpr const char* kVaultSaltFileName = "tavrion-pairing.salt";

// Builds the vault plugin for a salt file path.
using VaultPluginFactory = std::function<platform::Result<std::unique_ptr<platform::Plugin>>(const std::filesystem::path&)>;

// The setup step: registers the deep-link schemes with the desktop, resolves
// the local data directory and registers the vault over its salt file.
platform::Result<void> setup_app(platform::App& app, const VaultPluginFactory& make_vault_plugin);

}  // namespace shell_desktop
