/*
 * Queues cache writes, record refreshes and pruning passes on one serial writer, so they do not
 * overlap on disk. A public call checks the owning thread, decides from memory whether there is
 * work, and pushes a job; the job touches the disk and returns a continuation that updates the
 * in-memory state. That state (known answers, keys, counters) has no lock, so jobs must leave it
 * to their continuations; only KeysInUse, which locks itself, is used from within a job. The state
 * is held by shared pointers, which jobs copy instead of capturing the store.
 */
#include "mfe_proxy/cache_store.hpp"

#include <cstdio>
#include <functional>
#include <string_view>
#include <system_error>

#include "mfe_proxy/disk_cache.hpp"

namespace mfe_proxy {

namespace {

// std::hash may differ between runs of a program, so this digest is kept in memory only and must
// not be written to disk.
std::size_t digest_of(const std::string& body) { return std::hash<std::string_view>{}(body); }

// The record as compared for "the same answer": the time of the last check
// changes with every answer and is no reason to write.
CacheMeta comparable(CacheMeta meta) {
  meta.validated_ms.reset();
  return meta;
}

}  // namespace

std::unordered_set<std::string> CacheStore::keys_on_disk(const std::filesystem::path& dir) {
  constexpr std::string_view kMeta = ".meta.json";
  std::unordered_set<std::string> keys;
  std::error_code error;
  // A directory that cannot be opened gives an empty range, hence no keys. Only metadata names are
  // looked at; whether a body exists is not checked.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kMeta)) keys.insert(name.substr(0, name.size() - kMeta.size()));
  }
  return keys;
}

CacheStore::CacheStore(std::filesystem::path dir, std::unordered_set<std::string> keys_on_disk,
                       std::shared_ptr<ByteBudget> budget, PruneLimits limits)
    : dir_(std::move(dir)),
      budget_(std::move(budget)),
      limits_(limits),
      writer_(std::make_shared<platform::SerialQueue>()),
      known_(std::make_shared<std::unordered_map<std::string, Known>>()),
      keys_(std::make_shared<std::unordered_set<std::string>>(std::move(keys_on_disk))),
      in_use_(std::make_shared<KeysInUse>()),
      queued_(std::make_shared<std::size_t>(0)),
      bytes_(std::make_shared<std::uint64_t>(0)),
      prune_queued_(std::make_shared<bool>(false)) {}

bool CacheStore::admit(std::size_t bytes, const std::string& key) {
  if (*queued_ < kMaxQueuedWrites) return true;
  std::fprintf(stderr, "mfeproxy: fila de gravacao cheia (%zu); copia %s nao atualizada (%zu bytes)\n", *queued_,
               key.c_str(), bytes);
  return false;
}

void CacheStore::store(const std::string& key, const std::string& target, const CacheMeta& meta,
                       const std::string& body) {
  owner_.check("the mfeproxy cache store");
  CacheMeta recorded = meta;
  recorded.url = target;
  const std::size_t digest = digest_of(body);
  if (const auto found = known_->find(key); found != known_->end()) {
    const Known& known = found->second;
    // Size and digest stand in for the stored body, which is not kept in memory. A changed ETag
    // alone is enough to go on to a write.
    if (comparable(known.meta) == comparable(recorded) && known.size == body.size() && known.digest == digest) return;
  }
  // Asked before the budget, so a full queue takes no lease.
  if (!admit(body.size(), key)) return;
  std::shared_ptr<ByteBudget::Lease> lease;
  if (budget_) {
    auto taken = budget_->try_take(body.size());
    if (!taken) {
      std::fprintf(stderr, "mfeproxy: memoria para respostas esgotada; copia %s nao atualizada (%zu bytes)\n",
                   key.c_str(), body.size());
      return;
    }
    lease = std::make_shared<ByteBudget::Lease>(std::move(*taken));
  }
  // Counted at the push and released in the continuation, so the limit covers jobs that are
  // waiting, running or not yet reported back.
  ++*queued_;
  *bytes_ += body.size();
  // The job's copy of the body, released (with its share of the budget) as
  // soon as it is on disk, not when the job itself is dropped.
  struct Copy {
    std::string body;
    std::shared_ptr<ByteBudget::Lease> lease;
  };
  auto copy = std::make_shared<Copy>(Copy{body, std::move(lease)});
  writer_->push([dir = dir_, key, recorded, copy, digest, known = known_, keys = keys_,
                 queued = queued_]() -> platform::MainContinuation {
    const std::string& body = copy->body;
    // The directory may have been emptied since the handler found it.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    // A copy from an earlier run that is the same answer stays as it is.
    const auto holds_answer = [&] {
      const auto stored = read_disk_cache_for(dir, key, *recorded.url);
      return stored && comparable(stored->meta) == comparable(recorded) && stored->body == body;
    };
    // Compared with the disk because `known_` starts empty: after a restart, an unchanged module
    // costs a read and no write.
    bool stored = holds_answer();
    if (!stored) {
      write_disk_cache(dir, key, recorded, body);
      // A failed write was logged; the next answer tries again.
      stored = holds_answer();
    }
    // Taken now because `body` refers to the string that the next line empties.
    const std::size_t size = body.size();
    copy->body = std::string();
    copy->lease.reset();
    return [known, keys, queued, key, recorded, size, digest, stored] {
      --*queued;
      // With `known_` left as it was, the same answer is not taken for stored and is queued again
      // next time.
      if (!stored) return;
      (*known)[key] = Known{recorded, size, digest};
      keys->insert(key);
    };
  });
  // The pass is pushed after the write above and so runs after it on the same queue.
  if (*bytes_ > limits_.max_bytes) prune();
}

void CacheStore::refresh_meta(const std::string& key, const CacheMeta& meta) {
  owner_.check("the mfeproxy cache store");
  // A record carries no body, so zero bytes are reported and no lease is taken, but the limit on
  // queued jobs still applies.
  if (!admit(0, key)) return;
  ++*queued_;
  writer_->push([dir = dir_, key, meta, known = known_, queued = queued_]() -> platform::MainContinuation {
    write_disk_meta(dir, key, meta);
    return [known, queued, key, meta] {
      --*queued;
      // Keeps later comparisons in `store` in step with the new record. A key this run has not
      // stored or compared gets no entry, since its size and digest are not known.
      if (const auto found = known->find(key); found != known->end()) found->second.meta = meta;
    };
  });
}

void CacheStore::prune() {
  owner_.check("the mfeproxy cache store");
  // One waiting pass is enough; the flag is cleared by that pass's continuation.
  if (*prune_queued_) return;
  *prune_queued_ = true;
  writer_->push([this_dir = dir_, limits = limits_, in_use = in_use_, keys = keys_, bytes = bytes_,
                 queued = prune_queued_]() -> platform::MainContinuation {
    const auto outcome = prune_cache(this_dir, limits, std::chrono::system_clock::now(), *in_use);
    if (outcome.removed_entries > 0) {
      std::fprintf(stderr, "mfeproxy: cache podado: %llu entradas (%llu bytes) removidas, %llu (%llu bytes) mantidas\n",
                   static_cast<unsigned long long>(outcome.removed_entries),
                   static_cast<unsigned long long>(outcome.removed_bytes),
                   static_cast<unsigned long long>(outcome.kept_entries),
                   static_cast<unsigned long long>(outcome.kept_bytes));
    }
    // Listed after the pruning, so that `may_have_copy` stops reporting the removed keys once the
    // continuation has run.
    auto remaining = std::make_shared<std::unordered_set<std::string>>(CacheStore::keys_on_disk(this_dir));
    return [keys, remaining, bytes, queued, kept = outcome.kept_bytes] {
      *keys = std::move(*remaining);
      *bytes = kept;
      *queued = false;
    };
  });
}

}  // namespace mfe_proxy
