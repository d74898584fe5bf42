/*
 * Checks the desktop entry lookup and the marker check against real files in a temporary
 * directory. The running test binary plays the installed executable: its path goes into the Exec
 * lines, and the lookup has to recognise it by absolute path, in either of two data directories,
 * or by a bare name on PATH.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/deep_link/desktop_entry.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// `root` is initialised from `temp`, so it has to stay declared after it.
struct Dirs {
  platform::test_support::TempDir temp{"desktop-entry"};
  fs::path root = temp.path();
  fs::path write(const fs::path& relative, const std::string& text) const {
    const fs::path file = root / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller uses the path.
    std::ofstream(file) << text;
    return file;
  }
};

std::string entry_running(const std::string& exec) {
  // The "%u" field code is an argument, not part of the program name. The closing newline lets a
  // caller append further keys to the same group.
  return "[Desktop Entry]\nType=Application\nName=Brenko PDV\nExec=" + exec + " %u\n";
}

const fs::path kSelf = fs::read_symlink("/proc/self/exe");

}  // namespace

TEST(InstalledDesktopEntry, IsTheFirstSystemEntryOfThatNameThatRunsThisExecutable) {
  struct Case {
    const char* what;
    std::string first_dir_exec;   // empty: no entry in the first data directory
    std::string second_dir_exec;  // empty: no entry in the second one
    int expected_dir;             // 0: none, 1 or 2
  };
  const Case cases[] = {
      {"absolute Exec of this executable", kSelf.string(), "", 1},
      {"another program of the same name", "/usr/bin/true", "", 0},
      {"a later directory holds it", "", kSelf.string(), 2},
      {"the first directory points elsewhere", "/usr/bin/true", kSelf.string(), 2},
      {"no entry anywhere", "", "", 0},
  };
  for (const auto& c : cases) {
    // Fresh directories for each case keep an entry of one case from being found in the next.
    Dirs dirs;
    if (!c.first_dir_exec.empty()) dirs.write("one/applications/br.test.app.desktop", entry_running(c.first_dir_exec));
    if (!c.second_dir_exec.empty())
      dirs.write("two/applications/br.test.app.desktop", entry_running(c.second_dir_exec));
    const auto found = platform::installed_desktop_entry("br.test.app.desktop", kSelf,
                                                         {(dirs.root / "one").string(), (dirs.root / "two").string()});
    if (c.expected_dir == 0) {
      EXPECT_FALSE(found) << c.what;
    } else {
      // Stops here when nothing was found, because the next check dereferences the result.
      ASSERT_TRUE(found) << c.what;
      EXPECT_EQ(*found, dirs.root / (c.expected_dir == 1 ? "one" : "two") / "applications/br.test.app.desktop")
          << c.what;
    }
  }
}

TEST(InstalledDesktopEntry, ABareProgramNameIsLookedUpOnThePath) {
  Dirs dirs;
  fs::create_directories(dirs.root / "bin");
  // The link's name differs from the binary's, so the match depends on comparing files rather than
  // names.
  fs::create_symlink(kSelf, dirs.root / "bin/brenko-test");
  dirs.write("share/applications/br.test.app.desktop", entry_running("brenko-test"));
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (dirs.root / "bin").c_str(), 1);
  const auto found = platform::installed_desktop_entry("br.test.app.desktop", kSelf, {(dirs.root / "share").string()});
  // Restored before the check, so a failure does not leave the changed PATH to later tests.
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_TRUE(found);
}

TEST(WrittenAtStart, OnlyAnEntryCarryingTheMarker) {
  Dirs dirs;
  const auto marked = dirs.write("a.desktop", entry_running("/x") + platform::kWrittenAtStartKey + "=true\n");
  const auto users_own = dirs.write("b.desktop", entry_running("/x"));
  EXPECT_TRUE(platform::written_at_start(marked));
  EXPECT_FALSE(platform::written_at_start(users_own));
  // A file that does not exist reads as unmarked, not as an error.
  EXPECT_FALSE(platform::written_at_start(dirs.root / "missing.desktop"));
}
