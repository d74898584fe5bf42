/*
 * Removes the entries of a disk cache, each a "<key>.meta.json" and a "<key>.body" file. The keys
 * are collected first, so the directory does not change while it is being read.
 */
#include "mfe_proxy/cache_clear.hpp"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mfe_proxy {

namespace {
constexpr std::string_view kMetaSuffix = ".meta.json";
}  // namespace

uint64_t clear_disk_cache(const std::filesystem::path& dir) {
  std::vector<std::string> keys;
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  // A directory that cannot be opened, such as a missing one, counts as empty.
  if (error) return 0;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (name.size() <= kMetaSuffix.size() || !name.ends_with(kMetaSuffix)) continue;
    keys.push_back(name.substr(0, name.size() - kMetaSuffix.size()));
  }
  uint64_t removed = 0;
  for (const auto& key : keys) {
    std::error_code ignored;
    const bool had_meta = std::filesystem::remove(dir / (key + std::string(kMetaSuffix)), ignored);
    const bool had_body = std::filesystem::remove(dir / (key + ".body"), ignored);
    // Half an entry is deleted too but not counted.
    if (had_meta && had_body) removed += 1;
  }
  return removed;
}

}  // namespace mfe_proxy
