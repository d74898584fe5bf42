#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "mfe_proxy/cache_store.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// The store's writer reports back on the main context.
using platform::test_support::iterate_until;

ino_t inode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class CacheStoreTest : public ::testing::Test {
 protected:
  // The body stored under `key` for `target`, once the writer has it on disk.
  bool stored(const std::string& key, const std::string& target, const std::string& body) {
    return iterate_until([&] {
      const auto entry = mfe_proxy::read_disk_cache_for(dir_, key, target);
      return entry && entry->body == body;
    });
  }

  const platform::test_support::TempDir temp_{"mfe-store"};
  const fs::path dir_ = temp_.path();
};

TEST_F(CacheStoreTest, WritesChangedAnswersAndLeavesTheSameAnswerAsItIs) {
  const std::string target = "https://cdn.tavrion.com.br/remote.js";
  const mfe_proxy::CacheMeta meta{200, "text/javascript"};
  {
    mfe_proxy::CacheStore store(dir_, mfe_proxy::CacheStore::keys_on_disk(dir_));
    EXPECT_FALSE(store.may_have_copy("k1"));
    store.store("k1", target, meta, "v1");
    ASSERT_TRUE(stored("k1", target, "v1"));
    EXPECT_TRUE(iterate_until([&] { return store.may_have_copy("k1"); }));
  }
  const ino_t first = inode_of(dir_ / "k1.body");
  ASSERT_NE(first, 0U);

  // The next run finds the key, and the same answer leaves the files alone.
  mfe_proxy::CacheStore store(dir_, mfe_proxy::CacheStore::keys_on_disk(dir_));
  EXPECT_TRUE(store.may_have_copy("k1"));
  store.store("k1", target, meta, "v1");
  store.store("k2", target + "?other", meta, "other");  // the writer runs them in order
  ASSERT_TRUE(stored("k2", target + "?other", "other"));
  EXPECT_EQ(inode_of(dir_ / "k1.body"), first);

  // A different body, or the same body with another content type, is written.
  store.store("k1", target, meta, "v2");
  ASSERT_TRUE(stored("k1", target, "v2"));
  store.store("k1", target, {200, "text/plain"}, "v2");
  ASSERT_TRUE(iterate_until([&] {
    const auto entry = mfe_proxy::read_disk_cache_for(dir_, "k1", target);
    return entry && entry->meta.content_type == "text/plain";
  }));
}

TEST_F(CacheStoreTest, ARevalidatedCopyGetsItsNewRecordAndKeepsItsBody) {
  const std::string target = "https://cdn.tavrion.com.br/remoteEntry.js";
  mfe_proxy::CacheStore store(dir_, {});
  store.store("k1", target, {200, "text/javascript", std::nullopt, "\"v1\""}, "entry();");
  ASSERT_TRUE(stored("k1", target, "entry();"));
  const ino_t body = inode_of(dir_ / "k1.body");

  mfe_proxy::CacheMeta refreshed{200,          "text/javascript", target,           "\"v1\"",
                                 std::nullopt, 1'900'000'000'000, 1'800'000'000'000};
  store.refresh_meta("k1", refreshed);
  ASSERT_TRUE(iterate_until([&] {
    const auto entry = mfe_proxy::read_disk_cache_for(dir_, "k1", target);
    return entry && entry->meta == refreshed && entry->body == "entry();";
  }));
  EXPECT_EQ(inode_of(dir_ / "k1.body"), body);

  // A record without its body is never written.
  store.refresh_meta("gone", refreshed);
  store.store("k2", target + "?x", {200, "text/javascript"}, "x");
  ASSERT_TRUE(stored("k2", target + "?x", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "gone.meta.json"));
}

TEST_F(CacheStoreTest, PrunesPastItsLimitKeepingTheEntriesInUse) {
  mfe_proxy::CacheStore store(dir_, {}, nullptr, {3000, 2500, std::chrono::hours(24 * 30)});
  store.keys_in_use().add("a");
  for (const char* key : {"a", "b", "c", "d"}) {
    store.store(key, std::string("https://cdn.tavrion.com.br/") + key, {200, "text/javascript"},
                std::string(1000, 'x'));
  }
  // The fourth write passes 3000 bytes: the least recently used go, "a" stays although the oldest.
  // Writes run in order: "d" on disk means the others were written before it.
  ASSERT_TRUE(iterate_until([&] {
    return std::filesystem::exists(dir_ / "d.body") && !std::filesystem::exists(dir_ / "b.body") &&
           !std::filesystem::exists(dir_ / "c.body");
  }));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a.body"));
  EXPECT_TRUE(iterate_until([&] { return !store.may_have_copy("b") && store.may_have_copy("a"); }));
}

}  // namespace
