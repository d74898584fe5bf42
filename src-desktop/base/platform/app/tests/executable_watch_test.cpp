#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/app/executable_watch.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ExecutableWatch, AFileRenamedOverThePathIsAReplacementAndIsReportedOnce) {
  const test_support::TempDir temp("executable-watch");
  const fs::path& dir = temp.path();
  const fs::path program = dir / "program";
  std::ofstream(program) << "old";
  fs::permissions(program, fs::perms::owner_all);

  int replaced = 0;
  ExecutableWatch watch(program, std::chrono::hours(1), [&] { ++replaced; });
  watch.check();
  EXPECT_EQ(replaced, 0);

  // Mid-upgrade: the path is gone for a moment.
  fs::rename(program, dir / "program.old");
  watch.check();
  EXPECT_EQ(replaced, 0);

  // dpkg's way: the new file is written aside and renamed over the path.
  std::ofstream(dir / "program.new") << "new";
  fs::permissions(dir / "program.new", fs::perms::owner_all);
  fs::rename(dir / "program.new", program);
  watch.check();
  watch.check();
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(watch.replaced());
}

}  // namespace
}  // namespace platform
