#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mfe_proxy/cache_meta.hpp"
#include "platform/core/result.hpp"

namespace mfe_proxy {

struct CachedEntry {
  CacheMeta meta;
  std::string body;

  bool operator==(const CachedEntry&) const = default;
};

// "mfe-assets" inside the application cache directory, created with its parents.
// `app_cache_dir` is the path service's answer; its error is reported as
// "mfeproxy: nao foi possivel resolver app_cache_dir: <error>".
platform::Result<std::filesystem::path> mfe_assets_dir(const platform::Result<std::filesystem::path>& app_cache_dir);

// Stores one entry as "<key>.meta.json" and "<key>.body". Failures are logged on
// stderr, one line, and never reported to the caller. A reader sees the previous
// entry or the new one, whole, even when the process dies during the write.
void write_disk_cache(const std::filesystem::path& dir, std::string_view key, const CacheMeta& meta,
                      std::string_view body);

// Replaces the metadata of a stored entry, its body left as it is (a 304
// refreshed it). Failures are logged like write_disk_cache's.
void write_disk_meta(const std::filesystem::path& dir, std::string_view key, const CacheMeta& meta);

// The stored entry, or nothing when it is missing, unreadable or its metadata is
// unusable.
std::optional<CachedEntry> read_disk_cache(const std::filesystem::path& dir, std::string_view key);

// The stored entry of `target_url`: as above, and also nothing when the entry
// records another target (a key collision). Entries without a recorded target
// are older ones and are taken as they are.
std::optional<CachedEntry> read_disk_cache_for(const std::filesystem::path& dir, std::string_view key,
                                               std::string_view target_url);

}  // namespace mfe_proxy
