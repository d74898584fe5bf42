#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/files/prune.hpp"
#include "platform/test_support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

class PruneTest : public ::testing::Test {
 protected:
  // A file whose modification time is `age_seconds` in the past.
  void write(const std::string& name, int age_seconds) {
    std::ofstream(root_ / name) << name;
    fs::last_write_time(root_ / name, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
  }
  bool present(const std::string& name) const { return fs::exists(root_ / name); }

  const platform::test_support::TempDir temp_{"prune"};
  const fs::path root_ = temp_.path();
};

TEST_F(PruneTest, KeepsTheNewestMatchingFilesAndLeavesOthersAlone) {
  write("crash-a", 40);
  write("crash-b", 10);
  write("crash-c", 30);
  write("crash-d", 20);
  write("other", 100);
  fs::create_directory(root_ / "crash-dir");
  fs::create_symlink(root_ / "other", root_ / "crash-link");

  const auto removed = platform::files::prune_to_newest(root_, "crash-", 2);

  EXPECT_EQ(removed.size(), 2u);
  EXPECT_TRUE(present("crash-b"));
  EXPECT_TRUE(present("crash-d"));
  EXPECT_FALSE(present("crash-a"));
  EXPECT_FALSE(present("crash-c"));
  EXPECT_TRUE(present("other"));
  EXPECT_TRUE(fs::is_directory(root_ / "crash-dir"));
  EXPECT_TRUE(fs::is_symlink(root_ / "crash-link"));
}

TEST_F(PruneTest, NothingToDoBelowTheLimitOrWithoutTheDirectory) {
  write("crash-a", 5);
  EXPECT_TRUE(platform::files::prune_to_newest(root_, "crash-", 3).empty());
  EXPECT_TRUE(present("crash-a"));
  EXPECT_TRUE(platform::files::prune_to_newest(root_ / "missing", "crash-", 0).empty());
}

}  // namespace
