/*
 * Lays out a directory as interrupted writes would leave it, runs remove_stale_temporaries once,
 * and checks the names and contents that remain. The expected outcome turns on whether a
 * ".pending" marker names the file now standing as the entry's metadata.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "mfe_proxy/stale_temporaries.hpp"
#include "platform/test_support/test_support.hpp"

namespace fs = std::filesystem;

namespace {

class StaleTemporaries : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // A missing file reads as "", just like an empty one, so presence is checked through names().
  std::string read(const std::string& name) {
    std::stringstream out;
    out << std::ifstream(dir_ / name, std::ios::binary).rdbuf();
    return out.str();
  }
  std::set<std::string> names() {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.insert(entry.path().filename().string());
    return found;
  }
  // Device and inode stay the same across a rename, so they tell whether the new metadata has
  // reached its final name.
  std::string inode_of(const std::string& name) {
    struct stat info {};
    ::stat((dir_ / name).c_str(), &info);
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }

  const platform::test_support::TempDir temp_{"mfe-stale"};
  // Must stay declared after temp_, since members are initialised in declaration order.
  const fs::path dir_ = temp_.path();
};

TEST_F(StaleTemporaries, KilledWritesLeaveOnlyWholeEntries) {
  // A finished entry is left alone.
  write("done.meta.json", "meta-done");
  write("done.body", "body-done");
  // Killed before any rename: the old entry stays, its temporaries go.
  write("old.meta.json", "meta-old");
  write("old.body", "body-old");
  write("old.meta.json.tmp-a1B2c3", "meta-new");
  write("old.body.tmp-d4E5f6", "body-new");
  // The link's target is plain data, "device:inode:body temporary", and leads to no file. Here 1:2
  // is not the inode of old.meta.json, so the new body is discarded.
  ASSERT_EQ(::symlink(("1:2:old.body.tmp-d4E5f6"), (dir_ / "old.pending").c_str()), 0);
  // Killed between the renames: the new metadata is in place, so the new body joins it.
  write("half.meta.json", "meta-new");
  write("half.body", "body-old");
  write("half.body.tmp-g7H8i9", "body-new");
  ASSERT_EQ(::symlink((inode_of("half.meta.json") + ":half.body.tmp-g7H8i9").c_str(), (dir_ / "half.pending").c_str()),
            0);
  // A marker's own temporary name.
  ASSERT_EQ(::symlink("x", (dir_ / "half.pending.tmp-j0K1l2").c_str()), 0);

  mfe_proxy::remove_stale_temporaries(dir_);

  // Comparing the full set also proves that the markers themselves are gone.
  EXPECT_EQ(names(), (std::set<std::string>{"done.meta.json", "done.body", "old.meta.json", "old.body",
                                            "half.meta.json", "half.body"}));
  EXPECT_EQ(read("old.body"), "body-old");
  EXPECT_EQ(read("half.body"), "body-new");
  EXPECT_EQ(read("done.body"), "body-done");
}

}  // namespace
