/*
 * Finds the installed desktop entry that starts a given executable: candidates are loaded through
 * GIO, and the program their Exec names is compared with the executable on disk. A separate check
 * reads the marker key from an entry's key file.
 */
#include "platform/services/deep_link/desktop_entry.hpp"

#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include <memory>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

namespace {

struct KeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

bool runs(const std::filesystem::path& entry, const std::filesystem::path& executable) {
  auto info = GObjectPtr<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entry.c_str()));
  if (!info) return false;
  const char* program = g_app_info_get_executable(G_APP_INFO(info.get()));
  if (program == nullptr || *program == '\0') return false;
  // A bare name is looked up on PATH, which yields null when nothing is found.
  GCharPtr resolved(g_path_is_absolute(program) ? g_strdup(program) : g_find_program_in_path(program));
  if (!resolved) return false;
  std::error_code error;
  // Compares the files, not the path text, so a symlink to the executable matches; a failed lookup
  // counts as no match instead of throwing.
  return std::filesystem::equivalent(resolved.get(), executable, error) && !error;
}

}  // namespace

std::optional<std::filesystem::path> installed_desktop_entry(const std::string& desktop_id,
                                                             const std::filesystem::path& executable,
                                                             const std::vector<std::string>& data_dirs) {
  for (const auto& dir : data_dirs) {
    const std::filesystem::path entry = std::filesystem::path(dir) / "applications" / desktop_id;
    std::error_code error;
    // An entry that runs another program does not end the search; the next directory may still
    // match.
    if (std::filesystem::is_regular_file(entry, error) && runs(entry, executable)) return entry;
  }
  return std::nullopt;
}

bool written_at_start(const std::filesystem::path& entry) {
  std::unique_ptr<GKeyFile, KeyFileDeleter> file(g_key_file_new());
  // An entry that cannot be read or parsed counts as unmarked.
  if (!g_key_file_load_from_file(file.get(), entry.c_str(), G_KEY_FILE_NONE, nullptr)) return false;
  return g_key_file_get_boolean(file.get(), G_KEY_FILE_DESKTOP_GROUP, kWrittenAtStartKey, nullptr) == TRUE;
}

}  // namespace platform
