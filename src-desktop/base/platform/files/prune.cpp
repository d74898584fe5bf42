#include "platform/files/prune.hpp"

#include <algorithm>
#include <system_error>

namespace platform::files {

namespace fs = std::filesystem;

std::vector<fs::path> prune_to_newest(const fs::path& dir, std::string_view prefix, std::size_t keep) {
  struct Entry {
    fs::file_time_type modified;
    fs::path path;
  };
  std::vector<Entry> found;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code status_error;
    if (!it->is_regular_file(status_error) || it->is_symlink(status_error)) continue;
    const auto modified = it->last_write_time(status_error);
    if (status_error) continue;
    found.push_back({modified, it->path()});
  }
  std::vector<fs::path> removed;
  if (found.size() <= keep) return removed;
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path.filename() > b.path.filename();
  });
  for (std::size_t i = keep; i < found.size(); ++i) {
    std::error_code remove_error;
    if (fs::remove(found[i].path, remove_error)) removed.push_back(found[i].path);
  }
  return removed;
}

}  // namespace platform::files
