#include "mfe_proxy/cache_store.hpp"

#include <functional>
#include <string_view>
#include <system_error>

#include "mfe_proxy/disk_cache.hpp"

namespace mfe_proxy {

namespace {

std::size_t digest_of(const std::string& body) { return std::hash<std::string_view>{}(body); }

}  // namespace

std::unordered_set<std::string> CacheStore::keys_on_disk(const std::filesystem::path& dir) {
  constexpr std::string_view kMeta = ".meta.json";
  std::unordered_set<std::string> keys;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kMeta)) keys.insert(name.substr(0, name.size() - kMeta.size()));
  }
  return keys;
}

CacheStore::CacheStore(std::filesystem::path dir, std::unordered_set<std::string> keys_on_disk)
    : dir_(std::move(dir)),
      writer_(std::make_shared<platform::SerialQueue>()),
      known_(std::make_shared<std::unordered_map<std::string, Known>>()),
      keys_(std::make_shared<std::unordered_set<std::string>>(std::move(keys_on_disk))) {}

void CacheStore::store(const std::string& key, const std::string& target, const CacheMeta& meta,
                       const std::string& body) {
  CacheMeta recorded = meta;
  recorded.url = target;
  const std::size_t digest = digest_of(body);
  if (const auto found = known_->find(key); found != known_->end()) {
    const Known& known = found->second;
    if (known.meta == recorded && known.size == body.size() && known.digest == digest) return;
  }
  writer_->push(
      [dir = dir_, key, recorded, body, digest, known = known_, keys = keys_]() -> platform::MainContinuation {
        // The directory may have been emptied since the handler found it.
        std::error_code ignored;
        std::filesystem::create_directories(dir, ignored);
        // A copy from an earlier run that is the same answer stays as it is.
        const auto holds_answer = [&] {
          const auto stored = read_disk_cache_for(dir, key, *recorded.url);
          return stored && stored->meta == recorded && stored->body == body;
        };
        bool stored = holds_answer();
        if (!stored) {
          write_disk_cache(dir, key, recorded, body);
          // A failed write was logged; the next answer tries again.
          stored = holds_answer();
        }
        return [known, keys, key, recorded, size = body.size(), digest, stored] {
          if (!stored) return;
          (*known)[key] = Known{recorded, size, digest};
          keys->insert(key);
        };
      });
}

}  // namespace mfe_proxy
