#include "mfe_proxy/stale_temporaries.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files/atomic_file.hpp"

namespace mfe_proxy {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPendingSuffix = ".pending";

std::optional<std::string> link_text(const fs::path& path) {
  char buffer[1024];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

// A marker "<key>.pending" reads "<device>:<inode>:<body temporary name>". When
// "<key>.meta.json" is that inode, the write stopped between the two renames:
// the temporary body is the one that belongs to the metadata in place.
void finish_or_drop_marker(const fs::path& dir, const std::string& marker_name) {
  const std::string key = marker_name.substr(0, marker_name.size() - kPendingSuffix.size());
  const fs::path marker = dir / marker_name;
  if (const auto text = link_text(marker)) {
    const auto first = text->find(':');
    const auto second = first == std::string::npos ? std::string::npos : text->find(':', first + 1);
    struct stat meta {};
    if (second != std::string::npos && ::stat((dir / (key + ".meta.json")).c_str(), &meta) == 0 &&
        text->substr(0, second) == std::to_string(meta.st_dev) + ":" + std::to_string(meta.st_ino)) {
      const std::string body_temp = text->substr(second + 1);
      if (platform::files::is_temporary_name(body_temp, key + ".body") && body_temp.find('/') == std::string::npos) {
        ::rename((dir / body_temp).c_str(), (dir / (key + ".body")).c_str());
      }
    }
  }
  ::unlink(marker.c_str());
}

}  // namespace

void remove_stale_temporaries(const fs::path& dir) {
  std::vector<std::string> markers, temporaries;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(kPendingSuffix))
      markers.push_back(name);
    else if (platform::files::is_temporary_name(name))
      temporaries.push_back(name);
  }
  for (const auto& name : markers) finish_or_drop_marker(dir, name);
  // A body moved into place above is gone from under its temporary name.
  for (const auto& name : temporaries) ::unlink((dir / name).c_str());
}

}  // namespace mfe_proxy
