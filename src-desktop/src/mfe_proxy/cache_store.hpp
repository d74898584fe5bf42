#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mfe_proxy/cache_meta.hpp"
#include "platform/runtime/serial_queue.hpp"

namespace mfe_proxy {

// The disk cache as the scheme handler uses it: answers are stored after
// they have been passed on, one at a time on a writer thread of its own, and
// an answer identical to the stored one is not written again. Main thread
// only.
class CacheStore {
 public:
  // Blocking: lists the keys that have a copy in `dir`.
  static std::unordered_set<std::string> keys_on_disk(const std::filesystem::path& dir);

  CacheStore(std::filesystem::path dir, std::unordered_set<std::string> keys_on_disk);

  const std::filesystem::path& dir() const { return dir_; }

  // Whether a copy may be stored under `key`: it was there when the handler
  // started, or this run stored one since.
  bool may_have_copy(const std::string& key) const { return keys_->contains(key); }

  // Stores a 2xx answer of `target` under `key` (the body is copied only
  // when it differs from what is known to be stored).
  void store(const std::string& key, const std::string& target, const CacheMeta& meta, const std::string& body);

 private:
  struct Known {
    // The stored answer, as this run wrote or compared it.
    CacheMeta meta;
    std::size_t size = 0;
    std::size_t digest = 0;
  };

  std::filesystem::path dir_;
  std::shared_ptr<platform::SerialQueue> writer_;
  std::shared_ptr<std::unordered_map<std::string, Known>> known_;
  std::shared_ptr<std::unordered_set<std::string>> keys_;
};

}  // namespace mfe_proxy
