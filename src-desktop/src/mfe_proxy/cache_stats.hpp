#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace mfe_proxy {

// What the disk cache holds: whole entries only (a metadata file with its
// body), their bytes on disk, and the modification times of the oldest and
// newest body in milliseconds since the Unix epoch.
struct CacheStats {
  uint64_t entries = 0;
  uint64_t bytes = 0;
  std::optional<int64_t> oldest_ms;
  std::optional<int64_t> newest_ms;

  bool operator==(const CacheStats&) const = default;
};

// Reads the directory without changing it; a missing or unreadable directory
// holds nothing. Temporaries and markers of unfinished writes are not entries.
CacheStats read_cache_stats(const std::filesystem::path& dir);

// {"entries":n,"bytes":n,"oldest":ms|null,"newest":ms|null}
nlohmann::json cache_stats_json(const CacheStats& stats);

}  // namespace mfe_proxy
