/*
 * Performs the start-up steps that need a running App: it registers the link handler, finds the
 * vault salt file and registers the plugins built from it. An empty optional means success, and a
 * SetupFailure holds the text to report. Only the link handler may fail without stopping the
 * start.
 */
#include "lib/setup.hpp"

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"
#include "platform/services/deep_link/deep_link_plugin.hpp"

namespace shell_desktop {

namespace {

SetupFailure setup_failed(const std::string& error) { return {"Failed to setup app: " + error}; }

}  // namespace

std::optional<SetupFailure> setup_app(platform::App& app, const VaultPluginFactory& make_vault_plugin) {
  // Links are a convenience: a desktop that refuses the handler (an unwritable
  // mimeapps.list, say) must not keep the till from starting.
  if (auto registered = platform::register_deep_link_schemes(app); !registered) {
    platform::logging::log(platform::logging::Priority::Warning, "setup",
                           "link handler not registered, continuing without it: " +
                               platform::logging::escape_log_text(registered.error()));
  }
  // The directory is passed on as a Result, so a failure to resolve it is reported by
  // setup_app_with.
  return setup_app_with(app, app.paths().app_local_data_dir(), make_vault_plugin);
}

std::optional<SetupFailure> setup_app_with(platform::App& app,
                                           const platform::Result<std::filesystem::path>& local_data,
                                           const VaultPluginFactory& make_vault_plugin) {
  if (!local_data) return SetupFailure{"nao foi possivel resolver app_local_data_dir: " + local_data.error()};
  const std::filesystem::path salt_path = local_data.value() / kVaultSaltFileName;
  // An empty factory means there are no plugins to add and counts as success, but only once the
  // data directory has been resolved.
  if (!make_vault_plugin) return std::nullopt;
  auto plugins = make_vault_plugin(salt_path);
  if (!plugins) return setup_failed(plugins.error());
  for (auto& plugin : plugins.value()) {
    // Registers in the factory's order and stops at the first refusal; plugins registered before
    // it are not taken back here.
    if (auto registered = app.register_plugin(std::move(plugin)); !registered) return setup_failed(registered.error());
  }
  return std::nullopt;
}

}  // namespace shell_desktop
