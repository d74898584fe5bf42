/*
 * Turns a requested vault name or absolute path into a path strictly inside the data directory, or
 * returns an error. It works on path text alone, so nothing has to exist yet.
 */
#include "platform/services/vault/vault_path.hpp"

#include <algorithm>
#include <string>

namespace platform::vault {
namespace {

namespace fs = std::filesystem;

// Normalised path without a trailing separator, so that "/a/b/" and "/a/b" compare equal.
fs::path normalise(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  // "/a/b/" has an empty file name, and its parent is "/a/b". The root is left out because it has
  // no shorter form.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

bool strictly_inside(const fs::path& candidate, const fs::path& directory) {
  // Compares whole components, so "/a/b-other" is not inside "/a/b". Equal paths fail too, as the
  // candidate has nothing left over.
  auto [dir_end, candidate_at] = std::mismatch(directory.begin(), directory.end(), candidate.begin(), candidate.end());
  return dir_end == directory.end() && candidate_at != candidate.end();
}

}  // namespace

Result<fs::path> resolve_vault_path(const fs::path& local_data_dir, std::string_view requested,
                                    const fs::path& reserved) {
  if (!local_data_dir.is_absolute()) return make_error("vault directory is not absolute: " + local_data_dir.string());
  const std::string text(requested);
  if (text.empty()) return make_error("vault path is empty");
  // System calls stop at a NUL, so the file opened would differ from the text checked here.
  if (text.find('\0') != std::string::npos) return make_error("vault path contains a NUL byte");

  const fs::path directory = normalise(local_data_dir);
  fs::path candidate;
  if (text.front() == '/') {
    candidate = normalise(fs::path(text));
    if (!strictly_inside(candidate, directory)) {
      return make_error("vault path is outside the application data directory: " + text);
    }
  } else {
    if (text.find_first_of("/\\") != std::string::npos || text == "." || text == "..") {
      return make_error("vault name must be a file name or an absolute path: " + text);
    }
    candidate = directory / text;
  }
  // The reserved path is normalised as well, so another spelling of it is still recognised.
  if (!reserved.empty() && candidate == normalise(reserved)) {
    return make_error("vault path names the salt file: " + text);
  }
  return candidate;
}

}  // namespace platform::vault
