/*
 * Checks how the cache directory is kept within its limits and how memory for bodies is shared
 * out. The pruning tests build entries of known size and age, run one pruning against a fixed
 * present time and compare the remaining files with the reported outcome. The budget test needs no
 * files: it follows the total in use as leases grow, move and end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "mfe_proxy/byte_budget.hpp"
#include "mfe_proxy/cache_pruning.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

class CachePruningTest : public ::testing::Test {
 protected:
  // An entry of `bytes` (body and metadata together) last used `ago` before kNow.
  void entry(const std::string& key, std::size_t bytes, std::chrono::seconds ago) {
    // Ten bytes go to the metadata and the rest to the body, so `bytes` must be at least 10 or the
    // unsigned subtraction wraps around.
    std::ofstream(dir_ / (key + ".meta.json")) << std::string(10, 'm');
    std::ofstream(dir_ / (key + ".body")) << std::string(bytes - 10, 'b');
    const auto when = std::chrono::duration_cast<std::chrono::seconds>((kNow - ago).time_since_epoch()).count();
    // Only the metadata file gets this time; the body keeps its real writing time, so the tests
    // hold only if the last use is read from the metadata.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, (dir_ / (key + ".meta.json")).c_str(), times, 0);
  }

  std::set<std::string> keys() const {
    std::set<std::string> found;
    for (const auto& file : fs::directory_iterator(dir_)) found.insert(file.path().filename().string());
    return found;
  }

  const platform::test_support::TempDir temp_{"mfe-prune"};
  const fs::path dir_ = temp_.path();
};

TEST_F(CachePruningTest, EvictsTheLeastRecentlyUsedWholeEntriesPastTheSizeAndTheUnusedPastTheAge) {
  // The sizes are the total that starts an eviction and the total it goes down to: 1300 - 100
  // (old) = 1200, - 300 (lru1) = 900, - 300 (lru2) = 600. Being below 1000 at 900 does not stop
  // it.
  const mfe_proxy::PruneLimits limits{1000, 600, 24h * 30};
  entry("old", 100, 24h * 31);  // unused too long, although small
  entry("lru1", 300, 24h * 5);
  entry("lru2", 300, 24h * 4);
  entry("used", 300, 24h * 3);  // older than the next, but in use this start
  entry("recent", 300, 24h * 1);
  std::ofstream(dir_ / "orphan.body") << "leftover";
  mfe_proxy::KeysInUse in_use;
  in_use.add("used");

  const auto outcome = mfe_proxy::prune_cache(dir_, limits, kNow, in_use);

  // 1300 bytes: "old" goes for its age, then the least recently used until 600 or less remain.
  EXPECT_EQ(keys(), (std::set<std::string>{"used.meta.json", "used.body", "recent.meta.json", "recent.body"}));
  // The orphan body is gone too, but counts neither as an entry nor in the bytes.
  EXPECT_EQ(outcome.removed_entries, 3U);
  EXPECT_EQ(outcome.removed_bytes, 700U);
  EXPECT_EQ(outcome.kept_entries, 2U);
  EXPECT_EQ(outcome.kept_bytes, 600U);
}

TEST_F(CachePruningTest, UnderTheSizeOnlyAgeCountsAndInUseEntriesStayWhateverTheirAge) {
  entry("a", 100, 24h * 40);
  entry("b", 100, 24h * 40);
  entry("c", 100, 1h);
  mfe_proxy::KeysInUse in_use;
  in_use.add("b");
  const auto outcome = mfe_proxy::prune_cache(dir_, {}, kNow, in_use);
  EXPECT_EQ(keys(), (std::set<std::string>{"b.meta.json", "b.body", "c.meta.json", "c.body"}));
  EXPECT_EQ(outcome.removed_entries, 1U);

  // A use moves an entry to the front.
  mfe_proxy::touch_entry(dir_, "c");
  struct stat info {};
  ::stat((dir_ / "c.meta.json").c_str(), &info);
  EXPECT_GE(info.st_mtim.tv_sec, std::time(nullptr) - 60);
}

TEST(ByteBudget, LeasesTakeAndGiveBackAndNeverPassTheLimit) {
  auto budget = mfe_proxy::ByteBudget::create(100);
  // 60 + 41 would be 101 and is refused, while 60 + 40 fills the budget exactly and is granted.
  auto a = budget->try_take(60);
  ASSERT_TRUE(a.has_value());
  EXPECT_FALSE(budget->try_take(41).has_value());
  auto b = budget->empty_lease();
  EXPECT_TRUE(b.grow(40));
  EXPECT_FALSE(b.grow(1));
  EXPECT_EQ(budget->in_use(), 100U);
  a.reset();
  EXPECT_EQ(budget->in_use(), 40U);
  {
    // The 40 bytes go with the move and are given back when `moved` leaves this scope, although
    // `b` still exists.
    auto moved = std::move(b);
    EXPECT_EQ(moved.bytes(), 40U);
  }
  EXPECT_EQ(budget->in_use(), 0U);
  EXPECT_EQ(budget->peak(), 100U);
}

}  // namespace
