/*
 * Exercises open_or_recover on real files in a temporary directory, with a fixed time so that the
 * names of set-aside files are predictable. Each scenario saves a pairing, damages or deletes a
 * file, then opens again and looks at both the Recovery record and the directory. The tests also
 * cover name clashes, the pruning of old copies, and the cases that must not count as a recovery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/services/vault/vault_recovery.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::vault {
namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;
using test_support::TempDir;

constexpr KdfParams kFastKdf{.iterations = 1, .memory_kib = 8 * 1024, .parallelism = 1};
constexpr const char* kPassword = "senha-de-teste";
constexpr const char* kVaultName = "tavrion-pairing.vault";
constexpr const char* kClient = "tavrion-pairing-client";

void write_all(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every open gets the same clock value, so noon on 15 December 2026 appears in file names as
// 20261215T120000Z.
class VaultRecovery : public ::testing::Test {
 protected:
  fs::path salt() const { return dir_.path() / "tavrion-pairing.salt"; }
  fs::path vault() const { return dir_.path() / kVaultName; }
  const std::chrono::system_clock::time_point kNoon =
      std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours{12};

  Result<OpenedVault> open() const {
    return open_or_recover(dir_.path(), kVaultName, kPassword, salt(), VaultOptions{.kdf_for_new_vault = kFastKdf},
                           kNoon);
  }

  // A saved vault holding a pairing, as after a first pairing.
  void save_pairing(const std::string& identity) const {
    // Opens through the recovery path too, so calling this on a damaged vault would recover it
    // first. The ASSERT macros return from this helper only; the calling test goes on after a
    // failure.
    auto opened = open();
    ASSERT_TRUE(opened) << opened.error();
    auto& v = opened.value().vault;
    auto client = v.load_client(kClient);
    // The first save has to create the client, while a later one on the same vault loads it and
    // insert replaces the identity.
    if (!client) client = v.create_client(kClient);
    const std::vector<std::uint8_t> bytes(identity.begin(), identity.end());
    client.value().insert("mfe.pairing.identity", bytes);
    ASSERT_TRUE(v.save());
  }

  TempDir dir_;
};

TEST_F(VaultRecovery, AnUnreadableVaultIsSetAsideAndPairingWorksAgain) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    // True when the salt itself is unusable and has to move away as well. A deleted salt leaves
    // nothing to keep, and a salt of the right size stays in place.
    bool salt_set_aside;
  };
  const std::vector<Case> cases = {
      {"salt deleted", [&] { fs::remove(salt()); }, false},
      {"salt of the wrong size",
       [&] {
         write_all(salt(), {1, 2, 3});
       },
       true},
      {"vault truncated",
       [&] {
         auto b = read_bytes(vault());
         b.resize(b.size() / 2);
         write_all(vault(), b);
       },
       false},
      {"vault tampered with",
       [&] {
         auto b = read_bytes(vault());
         // The third byte from the end lies in the 16-byte authentication tag, so the header still
         // parses and only decryption fails.
         b[b.size() - 3] ^= 0x40;
         write_all(vault(), b);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies left by the previous case would clash with this one under the fixed clock and change
    // the expected name.
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    save_pairing("old");
    c.damage();
    // Taken after the damage, because the set-aside copy must hold the damaged bytes unchanged,
    // not the ones first saved.
    const auto damaged_vault = read_bytes(vault());
    const auto damaged_salt = read_bytes(salt());

    auto opened = open();
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(opened.value().recovery.has_value());
    const Recovery& recovery = opened.value().recovery.value();
    EXPECT_FALSE(recovery.reason.empty());
    EXPECT_EQ(recovery.kept_vault, dir_.path() / "tavrion-pairing.vault.unreadable-20261215T120000Z");
    EXPECT_EQ(read_bytes(recovery.kept_vault), damaged_vault);
    if (c.salt_set_aside) {
      EXPECT_EQ(read_bytes(recovery.kept_salt), damaged_salt);
    } else {
      EXPECT_TRUE(recovery.kept_salt.empty());
    }
    EXPECT_FALSE(opened.value().vault.load_client(kClient)) << "the new vault starts empty";

    // Pairing again is stored and survives a restart without any recovery.
    save_pairing("new");
    auto reopened = open();
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_FALSE(reopened.value().recovery.has_value());
    auto client = reopened.value().vault.load_client(kClient);
    ASSERT_TRUE(client);
    const auto value = client.value().get("mfe.pairing.identity");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::string(value->begin(), value->end()), "new");
  }
}

TEST_F(VaultRecovery, ASecondRecoveryInTheSameSecondKeepsBothFiles) {
  save_pairing("first");
  fs::remove(salt());
  // The first recovery takes the plain timestamp name. The next save_pairing writes a new vault
  // file, which gives the second recovery something to set aside under the same second, hence the
  // "-2" suffix.
  ASSERT_TRUE(open());
  save_pairing("second");
  fs::remove(salt());
  auto opened = open();
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened.value().recovery->kept_vault, dir_.path() / "tavrion-pairing.vault.unreadable-20261215T120000Z-2");
  EXPECT_TRUE(fs::exists(dir_.path() / "tavrion-pairing.vault.unreadable-20261215T120000Z"));
}

TEST_F(VaultRecovery, OnlyTheLastFewSetAsideCopiesAreKept) {
  // Older copies from earlier failures, the oldest first.
  for (int age = 5; age >= 1; --age) {
    // Names and modification times run in opposite directions: 20261205 is five hours old and
    // 20261201 one hour old. Keeping 01 and 02 therefore shows that age is taken from the file
    // time, not from the name.
    const fs::path old = dir_.path() / ("tavrion-pairing.vault.unreadable-2026120" + std::to_string(age) + "T000000Z");
    write_all(old, {1, 2, 3});
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(age));
  }
  // Shares the vault's name as a prefix but lacks ".unreadable-", so pruning has to leave it
  // alone.
  write_all(dir_.path() / "tavrion-pairing.vault.keep-me", {1});
  save_pairing("current");
  fs::remove(salt());
  auto opened = open();
  ASSERT_TRUE(opened) << opened.error();

  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".unreadable-") != std::string::npos) kept.push_back(name);
  }
  // Directory iteration has no defined order, so the names are sorted before the comparison.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"tavrion-pairing.vault.unreadable-20261201T000000Z",
                                            "tavrion-pairing.vault.unreadable-20261202T000000Z",
                                            "tavrion-pairing.vault.unreadable-20261215T120000Z"}));
  EXPECT_TRUE(fs::exists(dir_.path() / "tavrion-pairing.vault.keep-me"));
}

TEST_F(VaultRecovery, RefusedPathsAndMissingFilesAreNotRecoveries) {
  // A refused path must come back as an error, with no attempt to set anything aside.
  EXPECT_FALSE(open_or_recover(dir_.path(), "../elsewhere.vault", kPassword, salt()));
  auto fresh = open();
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_FALSE(fresh.value().recovery.has_value());
}

}  // namespace
}  // namespace platform::vault
