/*
 * Checks which vault paths resolve_vault_path accepts for a data directory and which it refuses.
 * The first test compares the resolved path with the expected one, the second only asks for a
 * failure. Both work on path text, so the directories named here need not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/services/vault/vault_path.hpp"

namespace platform::vault {
namespace {

using namespace std::string_literals;

const std::filesystem::path kDataDir = "/home/op/.local/share/br.com.tavrion.pdv";
const std::filesystem::path kSalt = kDataDir / "tavrion-pairing.salt";

TEST(VaultPathTest, AcceptsNamesAndPathsInsideTheDataDirectory) {
  // A bare name is joined to the directory and an absolute path is normalised first, so "/sub/../"
  // disappears from the result. "..vault" passes because only the exact name ".." is special.
  const struct {
    std::string requested;
    std::filesystem::path expected;
  } cases[] = {
      {"tavrion-pairing.vault", kDataDir / "tavrion-pairing.vault"},
      {kDataDir.string() + "/tavrion-pairing.vault", kDataDir / "tavrion-pairing.vault"},
      {kDataDir.string() + "/sub/../tavrion-pairing.vault", kDataDir / "tavrion-pairing.vault"},
      {kDataDir.string() + "/./nested/v.vault", kDataDir / "nested/v.vault"},
      {"..vault", kDataDir / "..vault"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requested);
    auto resolved = resolve_vault_path(kDataDir, c.requested, kSalt);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved.value(), c.expected);
  }
  auto with_trailing_slash = resolve_vault_path(kDataDir.string() + "/", "v.vault", kSalt);
  ASSERT_TRUE(with_trailing_slash);
  EXPECT_EQ(with_trailing_slash.value(), kDataDir / "v.vault");
}

TEST(VaultPathTest, RefusesEverythingElse) {
  const std::string dir = kDataDir.string();
  // The "-other" entry shares the directory's text prefix but differs as a path component. The s
  // suffix keeps the bytes after the NUL, which a plain literal would drop on conversion.
  const std::string refused[] = {
      "",
      ".",
      "..",
      "../tavrion-pairing.vault",
      "sub/tavrion-pairing.vault",
      "..\\tavrion-pairing.vault",
      "/etc/passwd",
      "/home/op/.local/share/br.com.tavrion.pdv-other/v.vault",
      dir,
      dir + "/",
      dir + "/..",
      dir + "/../tavrion-pairing.vault",
      dir + "/sub/../../v.vault",
      "tavrion-pairing.salt",
      dir + "/tavrion-pairing.salt",
      "v.vault\0../x"s,
      dir + "/webview",
      dir + "/webview/tavrion-pairing.vault",
      dir + "/x/../webview/v.vault",
  };
  for (const auto& requested : refused) {
    SCOPED_TRACE(requested);
    EXPECT_FALSE(resolve_vault_path(kDataDir, requested, kSalt));
  }
  EXPECT_FALSE(resolve_vault_path("relative/dir", "v.vault", kSalt));
}

}  // namespace
}  // namespace platform::vault
