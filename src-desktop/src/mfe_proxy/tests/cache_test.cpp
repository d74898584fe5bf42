/*
 * Covers the disk cache from the bottom up: the key made from an address, the JSON record kept
 * beside a body, and the pair of files that forms an entry. The record tests pin the exact text
 * written and the strictness of reading it back. The file tests write entries through the cache or
 * by hand in a temporary directory and read them again, including entries that are incomplete,
 * belong to another target or cannot be written.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/cache_meta.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using mfe_proxy::CachedEntry;
using mfe_proxy::CacheMeta;

TEST(CacheKey, IsFnv1a64InSixteenLowerCaseHexDigits) {
  EXPECT_EQ(mfe_proxy::cache_key("abc"), "e71fa2190541574b");
  EXPECT_EQ(mfe_proxy::cache_key("a"), "af63dc4c8601ec8c");
  EXPECT_EQ(mfe_proxy::cache_key(""), "cbf29ce484222325");
  // The query is part of the key, so two addresses that differ only there get separate entries.
  EXPECT_NE(mfe_proxy::cache_key("https://a.tavrion.com.br/x?1"), mfe_proxy::cache_key("https://a.tavrion.com.br/x?2"));
}

TEST(CacheMeta, WritesTheCompactTwoMemberForm) {
  // These compare text, so the order of the members is fixed, and optional members without a value
  // are left out instead of being written as null.
  EXPECT_EQ(mfe_proxy::serialize_cache_meta({200, "application/javascript"}),
            R"({"status":200,"content_type":"application/javascript"})");
  EXPECT_EQ(mfe_proxy::serialize_cache_meta({204, "a\"b\\c"}), R"({"status":204,"content_type":"a\"b\\c"})");
  EXPECT_EQ(mfe_proxy::serialize_cache_meta({200, "text/css", "https://cdn.x/a.css"}),
            R"({"status":200,"content_type":"text/css","url":"https://cdn.x/a.css"})");
  const CacheMeta full{200, "text/css", "https://cdn.x/a.css", "\"e1\"", "Wed, 16 Dec 2026 10:00:00 GMT", 1900, 1800};
  EXPECT_EQ(mfe_proxy::serialize_cache_meta(full),
            R"({"status":200,"content_type":"text/css","url":"https://cdn.x/a.css","etag":"\"e1\"",)"
            R"("last_modified":"Wed, 16 Dec 2026 10:00:00 GMT","fresh_until":1900,"validated":1800})");
  EXPECT_EQ(mfe_proxy::parse_cache_meta(mfe_proxy::serialize_cache_meta(full)), full);
}

TEST(CacheMeta, ReadsOnlyRecordsWithExactlyOneOfEachMemberWellTyped) {
  // An expected nullopt means that the whole record is refused, not only the faulty member.
  // Unknown members are skipped, yet a repeated one still spoils the record. The status must be a
  // JSON integer from 0 to 65535, so 65536, -1, 200.0 and "200" all fail. Optional members may be
  // absent, but not null or of another type.
  const struct {
    const char* text;
    std::optional<CacheMeta> expected;
  } cases[] = {
      {R"({"status":200,"content_type":"text/css"})", CacheMeta{200, "text/css"}},
      {R"( {"content_type":"","extra":[1,{"status":"x"}],"status":299} )", CacheMeta{299, ""}},
      {R"({"status":0,"content_type":"x"})", CacheMeta{0, "x"}},
      {R"({"status":65535,"content_type":"x"})", CacheMeta{65535, "x"}},
      {R"({"url":"https://a/","status":200,"content_type":"x"})", CacheMeta{200, "x", "https://a/"}},
      {R"({"status":200,"content_type":"x","url":7})", std::nullopt},
      {R"({"status":200,"content_type":"x","etag":1})", std::nullopt},
      {R"({"status":200,"content_type":"x","last_modified":null})", std::nullopt},
      {R"({"status":200,"content_type":"x","fresh_until":"soon"})", std::nullopt},
      {R"({"status":200,"content_type":"x","validated":1.5})", std::nullopt},
      {R"({"validated":5,"status":200,"content_type":"x","etag":"\"a\""})",
       CacheMeta{200, "x", std::nullopt, "\"a\"", std::nullopt, std::nullopt, 5}},
      {R"({"status":65536,"content_type":"x"})", std::nullopt},
      {R"({"status":-1,"content_type":"x"})", std::nullopt},
      {R"({"status":200.0,"content_type":"x"})", std::nullopt},
      {R"({"status":"200","content_type":"x"})", std::nullopt},
      {R"({"status":200,"content_type":null})", std::nullopt},
      {R"({"status":200})", std::nullopt},
      {R"({"content_type":"x"})", std::nullopt},
      {R"({"status":200,"content_type":"x","status":201})", std::nullopt},
      {R"({"status":200,"content_type":"x","content_type":"y"})", std::nullopt},
      {R"({"status":200,"content_type":"x","extra":1,"extra":2})", std::nullopt},
      {R"([200,"x"])", std::nullopt},
      {R"({"status":200,"content_type":"x"} trailing)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mfe_proxy::parse_cache_meta(c.text), c.expected) << c.text;
}

class DiskCacheTest : public ::testing::Test {
 protected:
  // A test may leave its directory read-only.
  void TearDown() override { fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add); }
  // A set makes the comparison independent of the order in which the directory lists its files.
  std::set<std::string> files_in(const fs::path& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }
  const platform::test_support::TempDir temp_{"mfe-cache"};
  const fs::path root_ = temp_.path();
};

TEST_F(DiskCacheTest, AssetsDirIsCreatedWithParentsOrReportsWhy) {
  const auto dir = mfe_proxy::mfe_assets_dir(root_ / "a" / "b");
  ASSERT_TRUE(dir.ok()) << dir.error();
  EXPECT_EQ(dir.value(), root_ / "a" / "b" / "mfe-assets");
  EXPECT_TRUE(fs::is_directory(dir.value()));
  // A directory that already exists is a success, as on each later start.
  EXPECT_TRUE(mfe_proxy::mfe_assets_dir(root_ / "a" / "b").ok());

  // The argument may itself be a failed result; its reason is then passed on behind a prefix and
  // no directory is made.
  const auto unresolved = mfe_proxy::mfe_assets_dir(platform::make_error("no home"));
  EXPECT_EQ(unresolved.error(), "mfeproxy: nao foi possivel resolver app_cache_dir: no home");

  // A plain file stands where a parent directory is needed, which makes the creation fail whatever
  // the user's permissions are.
  std::ofstream(root_ / "file") << "x";
  const auto blocked = mfe_proxy::mfe_assets_dir(root_ / "file");
  EXPECT_EQ(blocked.error(), "mfeproxy: falha ao criar dir de cache \"" + (root_ / "file" / "mfe-assets").string() +
                                 "\": Not a directory");
}

TEST_F(DiskCacheTest, WriteThenReadGivesTheEntryAndExactlyItsTwoFiles) {
  // The length is given because the first byte is NUL; without it the string would end there and
  // be empty. It counts 1 + 6 + 1 + 5 = 13 bytes.
  const std::string body("\0binary\xff body", 13);
  mfe_proxy::write_disk_cache(root_, "0123456789abcdef", {200, "application/javascript"}, body);
  // No temporary file or marker may remain once the write has returned.
  EXPECT_EQ(files_in(root_), (std::set<std::string>{"0123456789abcdef.body", "0123456789abcdef.meta.json"}));
  std::ifstream meta(root_ / "0123456789abcdef.meta.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(meta), {}),
            R"({"status":200,"content_type":"application/javascript"})");
  EXPECT_EQ(mfe_proxy::read_disk_cache(root_, "0123456789abcdef"),
            (CachedEntry{{200, "application/javascript"}, body}));

  // An empty body is a valid one: the entry is replaced and still found, not treated as missing.
  mfe_proxy::write_disk_cache(root_, "0123456789abcdef", {201, "text/css"}, "");
  EXPECT_EQ(mfe_proxy::read_disk_cache(root_, "0123456789abcdef"), (CachedEntry{{201, "text/css"}, ""}));
  EXPECT_EQ(files_in(root_).size(), 2U);
}

TEST_F(DiskCacheTest, AnEntryIsReadOnlyForTheTargetItRecords) {
  mfe_proxy::write_disk_cache(root_, "k", {200, "text/javascript", "https://a.localhost/one.js"}, "one();");
  EXPECT_EQ(mfe_proxy::read_disk_cache_for(root_, "k", "https://a.localhost/one.js"),
            (CachedEntry{{200, "text/javascript", "https://a.localhost/one.js"}, "one();"}));
  // Two addresses can share a key, so the recorded target decides; a mismatch reads as no entry
  // instead of giving one address the script of another.
  EXPECT_FALSE(mfe_proxy::read_disk_cache_for(root_, "k", "https://a.localhost/other.js").has_value());

  // Entries written before the target was recorded stay readable.
  std::ofstream(root_ / "old.meta.json") << R"({"status":200,"content_type":"text/javascript"})";
  std::ofstream(root_ / "old.body") << "old();";
  EXPECT_EQ(mfe_proxy::read_disk_cache_for(root_, "old", "https://a.localhost/any.js"),
            (CachedEntry{{200, "text/javascript"}, "old();"}));
}

TEST_F(DiskCacheTest, MissingOrUnusableFilesMeanNoEntry) {
  EXPECT_FALSE(mfe_proxy::read_disk_cache(root_, "k").has_value());
  std::ofstream(root_ / "k.meta.json") << R"({"status":200,"content_type":"x","note":"edited"})";
  EXPECT_FALSE(mfe_proxy::read_disk_cache(root_, "k").has_value()) << "body missing";
  std::ofstream(root_ / "k.body") << "b";
  EXPECT_EQ(mfe_proxy::read_disk_cache(root_, "k"), (CachedEntry{{200, "x"}, "b"}));
  // The body is still there, but a record without a content type is unusable, so the entry counts
  // as missing.
  std::ofstream(root_ / "k.meta.json") << R"({"status":200})";
  EXPECT_FALSE(mfe_proxy::read_disk_cache(root_, "k").has_value());
}

// Runs `work` in a child process (as an unprivileged user when running as root,
// so that directory permissions apply) and returns what it wrote to stderr.
std::string stderr_of_unprivileged(const std::function<void()>& work) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    // The group has to be changed first, since after giving up root the process may no longer
    // change it. If either call fails the child stops, because root would write in spite of the
    // directory's permissions.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // The child ends with _exit after this, so it does not return into the test runner or run the
    // exit handlers inherited from the parent.
    work();
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[512];
  // Reads until the child's end of the pipe closes, which needs the parent's own write end closed
  // first. Reading comes before waitpid because a child blocked on a full pipe would never exit.
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(got));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return out;
}

TEST_F(DiskCacheTest, ReadOnlyDirectoryLogsOneMetaLineAndWritesNothing) {
  // The unprivileged child has to pass through the parent directory to reach the cache; otherwise
  // it would fail there and not at the read-only directory under test.
  fs::permissions(root_.parent_path(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const std::string logged = stderr_of_unprivileged([&] {
    mfe_proxy::write_disk_cache(root_, "k", {200, "application/javascript"}, "body");
  });
  // The metadata is the first to fail and nothing is logged for the body, so one failed write
  // gives one line.
  EXPECT_EQ(logged,
            "mfeproxy: falha ao gravar cache meta \"" + (root_ / "k.meta.json").string() + "\": Permission denied\n");
  EXPECT_TRUE(files_in(root_).empty());
}

}  // namespace
