/*
 * Pins down the path helpers with literal inputs and exact expected strings, using forward slashes
 * and a fixed base directory so the results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include "platform/services/path_ops/path_ops.hpp"

namespace path_ops = platform::path_ops;

TEST(PathOps, NormalizeJoinResolve) {
  const struct {
    const char* path;
    const char* normal;
  } normal_cases[] = {
      {"", "."}, {"/a//b/./c/", "/a/b/c"}, {"a/../..", ".."}, {"/../x", "/x"}, {"a/b/..", "a"}, {"a/..", "."},
  };
  for (const auto& c : normal_cases) EXPECT_EQ(path_ops::normalize(c.path), c.normal) << c.path;

  // The empty part adds nothing and ".." removes "br.app", so the text /data/br.app/../x.db
  // collapses to /data/x.db.
  EXPECT_EQ(path_ops::join({"/data", "", "br.app/", "../x.db"}), "/data/x.db");
  EXPECT_EQ(path_ops::join({}), ".");
  // The later absolute part discards both "a" and the base, and "c/.." cancels itself out.
  EXPECT_EQ(path_ops::resolve({"a", "/b", "c/.."}, "/cwd"), "/b");
  EXPECT_EQ(path_ops::resolve({"a", "b"}, "/cwd"), "/cwd/a/b");
  EXPECT_EQ(path_ops::resolve({}, "/cwd"), "/cwd");
}

TEST(PathOps, Components) {
  const struct {
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
  } cases[] = {
      {"/a/b/c.tar.gz", "/a/b", "c.tar.gz", ".gz"},
      {"/a/b/", "/a", "b", ""},
      {"file", ".", "file", ""},
      {"/file", "/", "file", ""},
      {"/", "/", "", ""},
      {"/a/.bashrc", "/a", ".bashrc", ""},
      {"a.", ".", "a.", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_ops::dirname(c.path), c.dir) << c.path;
    EXPECT_EQ(path_ops::basename(c.path), c.base) << c.path;
    EXPECT_EQ(path_ops::extname(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(path_ops::basename("/a/b.json", ".json"), "b");
  // A suffix equal to the whole name stays, otherwise the base name would be empty.
  EXPECT_EQ(path_ops::basename("/a/.json", ".json"), ".json");
  EXPECT_TRUE(path_ops::is_absolute("/x"));
  EXPECT_FALSE(path_ops::is_absolute("x/y"));
  EXPECT_FALSE(path_ops::is_absolute(""));
}
