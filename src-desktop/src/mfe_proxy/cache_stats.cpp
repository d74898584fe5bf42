/*
 * Walks the cache directory, adds up the entries that have both files, and turns the sums into
 * JSON. The metadata names drive the walk and the body is looked up from each key, so a body alone
 * is not counted.
 */
#include "mfe_proxy/cache_stats.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>

namespace mfe_proxy {

namespace {

constexpr std::string_view kMetaSuffix = ".meta.json";

struct FileFacts {
  uint64_t size = 0;
  int64_t modified_ms = 0;
};

std::optional<FileFacts> regular_file(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  // Whole milliseconds: 12 s and 345678901 ns give 12000 + 345 = 12345.
  const int64_t ms = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  return FileFacts{static_cast<uint64_t>(info.st_size), ms};
}

}  // namespace

CacheStats read_cache_stats(const std::filesystem::path& dir) {
  CacheStats stats;
  std::error_code error;
  std::filesystem::directory_iterator it(dir, error);
  // The figures are still zero here and both times empty, which is also the result for an empty
  // directory.
  if (error) return stats;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    // A failed step ends the walk but keeps what was counted so far.
    if (error) break;
    const std::string name = it->path().filename().string();
    if (name.size() <= kMetaSuffix.size() || !name.ends_with(kMetaSuffix)) continue;
    const std::string key = name.substr(0, name.size() - kMetaSuffix.size());
    const auto meta = regular_file(it->path());
    const auto body = regular_file(dir / (key + ".body"));
    if (!meta || !body) continue;
    stats.entries += 1;
    stats.bytes += meta->size + body->size;
    // The first entry is compared with itself, so no sentinel time is needed.
    stats.oldest_ms = std::min(stats.oldest_ms.value_or(body->modified_ms), body->modified_ms);
    stats.newest_ms = std::max(stats.newest_ms.value_or(body->modified_ms), body->modified_ms);
  }
  return stats;
}

nlohmann::json cache_stats_json(const CacheStats& stats) {
  // Null tells an empty cache apart from a body dated at the epoch, which would be 0.
  const auto time = [](const std::optional<int64_t>& ms) { return ms ? nlohmann::json(*ms) : nlohmann::json(nullptr); };
  return {{"entries", stats.entries},
          {"bytes", stats.bytes},
          {"oldest", time(stats.oldest_ms)},
          {"newest", time(stats.newest_ms)}};
}

}  // namespace mfe_proxy
