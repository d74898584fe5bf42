/*
 * Fills a directory with two whole entries, a metadata file without its body and a temporary body,
 * then checks what clearing removes, counts and leaves behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "mfe_proxy/cache_clear.hpp"
#include "mfe_proxy/cache_stats.hpp"
#include "platform/test_support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

TEST(CacheClearTest, RemovesWholeEntriesAndLeavesUnfinishedWritesAlone) {
  const platform::test_support::TempDir temp("mfe-clear");
  const fs::path& dir = temp.path();
  for (const char* name : {"a.meta.json", "a.body", "b.meta.json", "b.body", "orphan.meta.json", "c.body.tmp-d4E5f6"}) {
    std::ofstream(dir / name) << name;
  }

  // The count covers a and b only; the orphan metadata file is deleted as well but does not add to
  // it.
  EXPECT_EQ(mfe_proxy::clear_disk_cache(dir), 2U);

  EXPECT_EQ(mfe_proxy::read_cache_stats(dir), mfe_proxy::CacheStats{});
  EXPECT_FALSE(fs::exists(dir / "orphan.meta.json"));
  EXPECT_TRUE(fs::exists(dir / "c.body.tmp-d4E5f6"));
  EXPECT_EQ(mfe_proxy::clear_disk_cache(dir / "nao-existe"), 0U);
}

}  // namespace
