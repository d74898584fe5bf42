#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mfe_proxy/byte_budget.hpp"
#include "mfe_proxy/cache_meta.hpp"
#include "mfe_proxy/cache_pruning.hpp"
#include "platform/core/thread_owner.hpp"
#include "platform/runtime/serial_queue.hpp"

namespace mfe_proxy {

// The disk cache as the scheme handler uses it: answers are stored after
// they have been passed on, one at a time on a writer thread of its own, and
// an answer identical to the stored one is not written again. The writer's
// queue is bounded in jobs (kMaxQueuedWrites) and in bytes (each job's copy
// of its body is a lease of the byte budget): past either, the copy is not
// refreshed this time, and the log says so. The same thread prunes the
// cache to its limits, at start and whenever the bytes written since pass
// them; entries in use this start are kept. It lives on the thread that made it
// (the main thread).
class CacheStore {
 public:
  // A boot loads a few dozen files; more than this many writes waiting means
  // the disk is stalled, and queueing more would only hold their memory.
  static constexpr std::size_t kMaxQueuedWrites = 64;

  // Blocking: lists the keys that have a copy in `dir`.
  static std::unordered_set<std::string> keys_on_disk(const std::filesystem::path& dir);

  CacheStore(std::filesystem::path dir, std::unordered_set<std::string> keys_on_disk,
             std::shared_ptr<ByteBudget> budget = nullptr, PruneLimits limits = {});

  const std::filesystem::path& dir() const { return dir_; }
  KeysInUse& keys_in_use() { return *in_use_; }

  // Whether a copy may be stored under `key`: it was there when the handler
  // started, or this run stored one since.
  bool may_have_copy(const std::string& key) const { return keys_->contains(key); }

  // Stores a 2xx answer of `target` under `key` (the body is copied only
  // when it differs from what is known to be stored).
  void store(const std::string& key, const std::string& target, const CacheMeta& meta, const std::string& body);

  // Replaces the record of a stored copy (after a 304).
  void refresh_meta(const std::string& key, const CacheMeta& meta);

  // Queues a pruning pass.
  void prune();

 private:
  struct Known {
    // The stored answer, as this run wrote or compared it.
    CacheMeta meta;
    std::size_t size = 0;
    std::size_t digest = 0;
  };

  bool admit(std::size_t bytes, const std::string& key);

  platform::ThreadOwner owner_;
  std::filesystem::path dir_;
  std::shared_ptr<ByteBudget> budget_;
  PruneLimits limits_;
  std::shared_ptr<platform::SerialQueue> writer_;
  std::shared_ptr<std::unordered_map<std::string, Known>> known_;
  std::shared_ptr<std::unordered_set<std::string>> keys_;
  std::shared_ptr<KeysInUse> in_use_;
  // Jobs queued and not yet reported back.
  std::shared_ptr<std::size_t> queued_;
  // What the last pass kept plus what was written since (an overestimate:
  // replaced copies count twice until the next pass).
  std::shared_ptr<std::uint64_t> bytes_;
  std::shared_ptr<bool> prune_queued_;
};

}  // namespace mfe_proxy
