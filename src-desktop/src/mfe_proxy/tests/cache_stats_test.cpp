/*
 * Checks the count, total size and time span computed from a cache directory, and their JSON form.
 * Files get fixed modification times where these matter, and leftovers of unfinished writes lie
 * beside the whole entries to show that they are not counted.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "mfe_proxy/cache_stats.hpp"
#include "platform/test_support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

class CacheStatsTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text, std::time_t modified = 0) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    if (modified == 0) return;
    const struct timespec times[2] = {{modified, 0}, {modified, 0}};
    ::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
  }

  const platform::test_support::TempDir temp_{"mfe-stats"};
  const fs::path dir_ = temp_.path();
};

TEST_F(CacheStatsTest, CountsWholeEntriesWithTheirBytesAndTimes) {
  write("a.meta.json", "12345", 1'700'000'000);
  write("a.body", "0123456789", 1'700'000'000);
  write("b.meta.json", "123", 1'700'000'100);
  write("b.body", "x", 1'700'000'500);
  // Not entries: a metadata file without its body, an unfinished write and its marker.
  write("orphan.meta.json", "meta");
  write("c.meta.json.tmp-a1B2c3", "meta-new");
  write("c.body.tmp-d4E5f6", "body-new");
  // The link's text is not a path to an existing file, so it dangles.
  ASSERT_EQ(::symlink("1:2:c.body.tmp-d4E5f6", (dir_ / "c.pending").c_str()), 0);

  const auto stats = mfe_proxy::read_cache_stats(dir_);

  // The bytes are 5 + 10 for a and 3 + 1 for b. The newest time comes from b's body, 400 seconds
  // later than its metadata, and file times in seconds are reported in milliseconds.
  EXPECT_EQ(stats, (mfe_proxy::CacheStats{2, 19, 1'700'000'000'000, 1'700'000'500'000}));
  EXPECT_EQ(mfe_proxy::cache_stats_json(stats).dump(),
            R"({"bytes":19,"entries":2,"newest":1700000500000,"oldest":1700000000000})");
}

TEST_F(CacheStatsTest, AMissingDirectoryHoldsNothing) {
  const auto stats = mfe_proxy::read_cache_stats(dir_ / "nao-existe");
  EXPECT_EQ(stats, mfe_proxy::CacheStats{});
  // Without entries the times become null, so a reader cannot take 0 for a real date.
  EXPECT_EQ(mfe_proxy::cache_stats_json(stats).dump(), R"({"bytes":0,"entries":0,"newest":null,"oldest":null})");
}

}  // namespace
