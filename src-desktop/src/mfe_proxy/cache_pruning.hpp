#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>

namespace mfe_proxy {

// How much the disk cache may keep. A tenant's module set is a few
// megabytes per version, so 256 MiB holds dozens of versions while staying
// small beside a till's disk; a copy unused for 30 days belongs to a module
// the till no longer shows (a month also covers a shop closed for holidays).
// Pruning goes down to 3/4 of the size so that it does not run at every write.
struct PruneLimits {
  std::uint64_t max_bytes = 256ull * 1024 * 1024;
  std::uint64_t target_bytes = 192ull * 1024 * 1024;
  std::chrono::hours max_unused{24 * 30};
};

// Keys whose copies this start has read or is reading: never pruned while
// the process runs. Shared between the main thread and the writer thread.
class KeysInUse {
 public:
  void add(const std::string& key);
  // Runs `remove` unless `key` is in use, holding the set meanwhile so that
  // a reader cannot start on the key halfway; whether it ran.
  bool unless_used(const std::string& key, const std::function<void()>& remove);

 private:
  std::mutex mutex_;
  std::unordered_set<std::string> keys_;
};

struct PruneOutcome {
  std::uint64_t removed_entries = 0;
  std::uint64_t removed_bytes = 0;
  std::uint64_t kept_entries = 0;
  std::uint64_t kept_bytes = 0;
};

// Blocking. Removes whole entries (metadata, body and any marker) whose
// last use (the metadata file's modification time, touched on every use)
// is older than `limits.max_unused`, then the least recently used ones until
// the rest fits in `limits.target_bytes` when the whole is over
// `limits.max_bytes`. Entries in `in_use` stay, whatever their age or size.
// Bodies without metadata are leftovers and go too.
PruneOutcome prune_cache(const std::filesystem::path& dir, const PruneLimits& limits,
                         std::chrono::system_clock::time_point now, KeysInUse& in_use);

// Blocking: marks the entry of `key` as used now.
void touch_entry(const std::filesystem::path& dir, const std::string& key);

}  // namespace mfe_proxy
