#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "mfe_proxy/cache_clear.hpp"
#include "mfe_proxy/cache_stats.hpp"

namespace fs = std::filesystem;

namespace {

TEST(CacheClearTest, RemovesWholeEntriesAndLeavesUnfinishedWritesAlone) {
  const fs::path dir = fs::temp_directory_path() / ("mfe-clear-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"a.meta.json", "a.body", "b.meta.json", "b.body", "orphan.meta.json", "c.body.tmp-d4E5f6"}) {
    std::ofstream(dir / name) << name;
  }

  EXPECT_EQ(mfe_proxy::clear_disk_cache(dir), 2U);

  EXPECT_EQ(mfe_proxy::read_cache_stats(dir), mfe_proxy::CacheStats{});
  EXPECT_FALSE(fs::exists(dir / "orphan.meta.json"));
  EXPECT_TRUE(fs::exists(dir / "c.body.tmp-d4E5f6"));
  EXPECT_EQ(mfe_proxy::clear_disk_cache(dir / "nao-existe"), 0U);
  fs::remove_all(dir);
}

}  // namespace
