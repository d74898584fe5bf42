#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/atomic_file.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  static std::string text_of(const fs::path& path) { return test_support::read_all(path); }

  static mode_t mode_of(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
  }

  const test_support::TempDir temp_{"files"};
  const fs::path dir_ = temp_.path();
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileWithTheAskedModeAndLeavesNoTemporary) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0644}}) {
    SCOPED_TRACE(mode);
    const fs::path target = dir_ / "nested" / "entry";
    ASSERT_TRUE(replace_file_atomically(target, bytes_of("first, and longer"), mode));
    ASSERT_TRUE(replace_file_atomically(target, bytes_of("second"), mode));
    EXPECT_EQ(text_of(target), "second");
    EXPECT_EQ(mode_of(target), mode);
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
    fs::remove_all(dir_ / "nested");
  }
}

TEST_F(AtomicFileTest, CreateKeepsAFileThatIsAlreadyThere) {
  const fs::path target = dir_ / "salt";
  auto first = create_file_atomically(target, bytes_of("mine"));
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(first.value());
  auto second = create_file_atomically(target, bytes_of("theirs"));
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(second.value());
  EXPECT_EQ(text_of(target), "mine");
  EXPECT_EQ(names(), std::vector<std::string>{"salt"});
}

TEST_F(AtomicFileTest, ATemporaryIsRemovedUnlessMovedOrKept) {
  const fs::path target = dir_ / "entry.body";
  {
    auto dropped = write_temporary(target, bytes_of("dropped"), 0644);
    ASSERT_TRUE(dropped);
  }
  EXPECT_TRUE(names().empty());

  auto moved = write_temporary(target, bytes_of("moved"), 0644);
  ASSERT_TRUE(moved);
  const FileId id = moved->id();
  ASSERT_TRUE(moved->move_to(target));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ((FileId{info.st_dev, info.st_ino}), id);

  std::string kept_name;
  {
    auto kept = write_temporary(target, bytes_of("kept"), 0644);
    ASSERT_TRUE(kept);
    kept_name = kept->path().filename().string();
    kept->keep();
  }
  EXPECT_TRUE(is_temporary_name(kept_name, "entry.body"));
  EXPECT_EQ(names(), (std::vector<std::string>{"entry.body", kept_name}));
  remove_stale_temporaries(target);
  EXPECT_EQ(names(), std::vector<std::string>{"entry.body"});
  EXPECT_EQ(text_of(target), "moved");
}

TEST_F(AtomicFileTest, AFailedWriteSaysWhyAndLeavesNothing) {
  errno = 0;
  EXPECT_FALSE(write_temporary(dir_ / "missing" / "entry", bytes_of("x"), 0644));
  EXPECT_EQ(errno, ENOENT);
  // A directory in the way: the temporary is written, and the rename fails.
  fs::create_directory(dir_ / "entry");
  auto refused = replace_file_atomically(dir_ / "entry", bytes_of("x"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find((dir_ / "entry").string()), std::string::npos) << refused.error();
  EXPECT_EQ(names(), std::vector<std::string>{"entry"});
}

TEST(TemporaryName, MatchesOnlyWhatWriteTemporaryMakes) {
  struct Case {
    const char* name;
    const char* target;
    bool expected;
  };
  for (const Case& c : {
           Case{"vault.tmp-Ab12Cd", "vault", true},
           Case{"vault.tmp-Ab12Cd", "", true},
           Case{"key.meta.json.tmp-zzzzzz", "", true},
           Case{"vault.tmp-Ab12Cd", "other", false},
           Case{"vault.tmp-Ab12C", "vault", false},
           Case{"vault.tmp-Ab12Cde", "", false},
           Case{"vault", "vault", false},
           Case{"vaultXtmp-Ab12Cd", "vault", false},
       }) {
    SCOPED_TRACE(std::string(c.name) + " for " + c.target);
    EXPECT_EQ(is_temporary_name(c.name, c.target), c.expected);
  }
}

}  // namespace
}  // namespace platform::files
