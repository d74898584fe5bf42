/*
 * Keeps the cache directory within its age and size limits by walking it once, sorting the entries
 * by last use and unlinking from the oldest end. Last use is the metadata file's modification
 * time, which touch_entry sets and prune_cache reads back, so there is no separate index.
 * KeysInUse is the state shared with readers: a key must be added before its files are read,
 * because removals here run under that set's lock.
 */
#include "mfe_proxy/cache_pruning.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace mfe_proxy {

namespace {

constexpr std::string_view kMetaSuffix = ".meta.json";
constexpr std::string_view kBodySuffix = ".body";

struct Entry {
  std::string key;
  std::uint64_t bytes = 0;
  std::chrono::system_clock::time_point last_use;
};

std::optional<struct stat> regular(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link, like a directory or a missing file, gives
  // nothing and cannot be part of an entry.
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info;
}

void remove_entry(const std::filesystem::path& dir, const std::string& key) {
  // Metadata first: without it the body is no entry to any reader.
  ::unlink((dir / (key + std::string(kMetaSuffix))).c_str());
  ::unlink((dir / (key + std::string(kBodySuffix))).c_str());
  ::unlink((dir / (key + ".pending")).c_str());
}

}  // namespace

void KeysInUse::add(const std::string& key) {
  const std::lock_guard lock(mutex_);
  keys_.insert(key);
}

bool KeysInUse::unless_used(const std::string& key, const std::function<void()>& remove) {
  // The lock is held while `remove` runs, so `remove` must not call back into this object: the
  // mutex is not recursive.
  const std::lock_guard lock(mutex_);
  if (keys_.contains(key)) return false;
  remove();
  return true;
}

PruneOutcome prune_cache(const std::filesystem::path& dir, const PruneLimits& limits,
                         std::chrono::system_clock::time_point now, KeysInUse& in_use) {
  std::vector<Entry> entries;
  std::vector<std::string> orphans;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() > kBodySuffix.size() && name.ends_with(kBodySuffix)) {
      const std::string key = name.substr(0, name.size() - kBodySuffix.size());
      if (!regular(dir / (key + std::string(kMetaSuffix)))) orphans.push_back(key);
      continue;
    }
    if (name.size() <= kMetaSuffix.size() || !name.ends_with(kMetaSuffix)) continue;
    const std::string key = name.substr(0, name.size() - kMetaSuffix.size());
    const auto meta = regular(it->path());
    const auto body = regular(dir / (key + std::string(kBodySuffix)));
    // Metadata without a body is skipped: it is neither removed nor counted in the outcome.
    if (!meta || !body) continue;
    const auto used =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(meta->st_mtim.tv_sec) + std::chrono::nanoseconds(meta->st_mtim.tv_nsec)));
    entries.push_back({key, static_cast<std::uint64_t>(meta->st_size + body->st_size), used});
  }

  PruneOutcome outcome;
  for (const auto& key : orphans) {
    in_use.unless_used(key, [&] { ::unlink((dir / (key + std::string(kBodySuffix))).c_str()); });
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.last_use < b.last_use; });
  std::uint64_t total = 0;
  for (const auto& entry : entries) total += entry.bytes;
  // Decided once, before the loop, so that removal goes on below the maximum down to the target.
  // With the default limits and three recent 100 MiB entries, 300 is over 256 and the oldest goes;
  // 200 is still over 192, so the second goes too, leaving 100.
  const bool over = total > limits.max_bytes;
  for (const auto& entry : entries) {
    const bool unused_too_long = now - entry.last_use > limits.max_unused;
    const bool still_over = over && total > limits.target_bytes;
    // An entry in use still counts in `total`, so more recently used ones may have to go in its
    // place.
    if ((unused_too_long || still_over) && in_use.unless_used(entry.key, [&] { remove_entry(dir, entry.key); })) {
      total -= entry.bytes;
      outcome.removed_entries += 1;
      outcome.removed_bytes += entry.bytes;
    } else {
      outcome.kept_entries += 1;
    }
  }
  outcome.kept_bytes = total;
  return outcome;
}

void touch_entry(const std::filesystem::path& dir, const std::string& key) {
  // Null times: now.
  ::utimensat(AT_FDCWD, (dir / (key + std::string(kMetaSuffix))).c_str(), nullptr, 0);
}

}  // namespace mfe_proxy
