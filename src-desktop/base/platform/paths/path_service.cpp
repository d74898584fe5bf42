/*
 * Works out per-user directories from the XDG variables, with a fallback under the home directory,
 * and appends the application identifier. The getters pass their base through `join_identifier`,
 * which turns an empty base into an error. Nothing is created on disk and no result is cached.
 */
#include "platform/paths/path_service.hpp"

#include <glib.h>

#include <system_error>

namespace platform {

namespace {

// GLib caches the XDG directories on first use; reading the variables here keeps
// the service honest for processes that change them (tests do).
std::string xdg_or_default(const char* variable, const char* home_relative) {
  const char* value = g_getenv(variable);
  // An unset, empty or relative value falls through to the home directory: `relative/dir` for the
  // cache gives `<home>/.cache`.
  if (value != nullptr && g_path_is_absolute(value)) return value;
  const char* home = g_get_home_dir();
  // The empty string is the failure signal that `join_identifier` looks for.
  if (home == nullptr || *home == '\0') return {};
  return (std::filesystem::path(home) / home_relative).string();
}

}  // namespace

PathService::PathService(std::string identifier, std::filesystem::path resource_dir)
    : identifier_(std::move(identifier)), resource_dir_(std::move(resource_dir)) {}

Result<std::filesystem::path> PathService::join_identifier(const char* base, const char* what) const {
  // Without this check an empty base would yield the bare identifier, a path relative to the
  // working directory.
  if (base == nullptr || *base == '\0') return make_error(std::string("unknown path: ") + what);
  // The identifier must be relative, since joining an absolute path would replace the base.
  return std::filesystem::path(base) / identifier_;
}

Result<std::filesystem::path> PathService::app_data_dir() const {
  return join_identifier(xdg_or_default("XDG_DATA_HOME", ".local/share").c_str(), "data directory");
}

Result<std::filesystem::path> PathService::app_local_data_dir() const { return app_data_dir(); }

Result<std::filesystem::path> PathService::app_cache_dir() const {
  return join_identifier(xdg_or_default("XDG_CACHE_HOME", ".cache").c_str(), "cache directory");
}

Result<std::filesystem::path> PathService::app_config_dir() const {
  return join_identifier(xdg_or_default("XDG_CONFIG_HOME", ".config").c_str(), "config directory");
}

Result<std::filesystem::path> PathService::resource_dir() const {
  if (resource_dir_.empty()) return make_error("unknown path: resource directory");
  return resource_dir_;
}

std::filesystem::path PathService::executable_dir() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // An empty result, used as the constructor's resource directory, makes `resource_dir()` return
  // an error.
  if (error) return {};
  return exe.parent_path();
}

}  // namespace platform
