/*
 * Tests the vault end to end on real files: values survive save and reopen, and damaged or foreign
 * files are refused without being changed. The fixture gives each test its own temporary
 * directory, and each call to open reads the disk again, so a reopened vault sees only what save
 * wrote. Further tests cover the salt file, leftover temporary files and use from several threads
 * through a serial queue. Most of them derive keys with cheap parameters to stay fast.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/serial_queue.hpp"
#include "platform/services/vault/vault.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::vault {
namespace {

namespace fs = std::filesystem;
using test_support::read_bytes;
using test_support::TempDir;

// Cheap parameters keep the suite fast; one test runs the real defaults.
constexpr KdfParams kFastKdf{.iterations = 1, .memory_kib = 8 * 1024, .parallelism = 1};
constexpr const char* kPassword = "senha-de-teste";
constexpr const char* kVaultName = "tavrion-pairing.vault";

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const SecretBytes& bytes) { return {bytes.begin(), bytes.end()}; }

void write_all(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class VaultTest : public ::testing::Test {
 protected:
  fs::path salt_path() const { return dir_.path() / "tavrion-pairing.salt"; }
  fs::path vault_path() const { return dir_.path() / kVaultName; }

  // The kdf argument matters only while the vault file does not exist; for an existing file
  // Vault::open takes the parameters from the header.
  Result<Vault> open(std::string_view password = kPassword, KdfParams kdf = kFastKdf) const {
    return Vault::open(dir_.path(), kVaultName, password, salt_path(), VaultOptions{.kdf_for_new_vault = kdf});
  }

  // Saves a vault holding one client with one record.
  void save_sample() const {
    auto vault = open();
    ASSERT_TRUE(vault) << vault.error();
    auto client = vault.value().create_client("tavrion-pairing-client");
    ASSERT_TRUE(client) << client.error();
    client.value().insert("mfe.pairing.identity", bytes_of("{\"tenantId\":\"ção\"}"));
    ASSERT_TRUE(vault.value().save());
  }

  TempDir dir_;
};

TEST_F(VaultTest, RoundTripsValuesThroughSaveAndReopen) {
  {
    // Saved with the default cost but reopened below with kFastKdf, so the reopen succeeds only if
    // the recorded parameters win.
    auto vault = open(kPassword, kDefaultKdfParams);
    ASSERT_TRUE(vault) << vault.error();
    auto client = vault.value().create_client("tavrion-pairing-client");
    ASSERT_TRUE(client) << client.error();
    client.value().insert("mfe.pairing.identity", bytes_of("operação ção ☕"));
    // Zero bytes inside and at the end show that values are stored by length and not cut at a NUL.
    client.value().insert("binary", std::vector<std::uint8_t>{0, 1, 255, 0});
    client.value().insert("gone", bytes_of("x"));
    EXPECT_TRUE(client.value().remove("gone"));
    EXPECT_FALSE(client.value().remove("never-there"));
    ASSERT_TRUE(vault.value().save());
  }
  auto reopened = open();
  ASSERT_TRUE(reopened) << reopened.error();
  auto client = reopened.value().load_client("tavrion-pairing-client");
  ASSERT_TRUE(client) << client.error();
  ASSERT_TRUE(client.value().get("mfe.pairing.identity"));
  EXPECT_EQ(text_of(*client.value().get("mfe.pairing.identity")), "operação ção ☕");
  EXPECT_EQ(*client.value().get("binary"), (SecretBytes{0, 1, 255, 0}));
  EXPECT_FALSE(client.value().get("gone"));
  EXPECT_FALSE(client.value().get("mfe.operator.token"));
}

TEST_F(VaultTest, MissingFileOpensEmptyAndOnlySaveCreatesIt) {
  auto vault = open();
  ASSERT_TRUE(vault) << vault.error();
  EXPECT_FALSE(fs::exists(vault_path()));
  auto missing = vault.value().load_client("tavrion-pairing-client");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("not found"), std::string::npos);
  ASSERT_TRUE(vault.value().create_client("tavrion-pairing-client"));
  // The duplicate is refused although nothing has been saved yet, because the first create_client
  // already added the name to the shared in-memory contents.
  EXPECT_FALSE(vault.value().create_client("tavrion-pairing-client"));
  EXPECT_FALSE(fs::exists(vault_path()));

  ASSERT_TRUE(vault.value().save());
  EXPECT_TRUE(fs::exists(vault_path()));
  // Masking with perms::all leaves the permission bits alone, which must be exactly 0600.
  EXPECT_EQ(fs::status(vault_path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  auto reopened = open();
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_TRUE(reopened.value().load_client("tavrion-pairing-client"));
}

TEST_F(VaultTest, ClientsKeepSeparateRecords) {
  auto vault = open();
  ASSERT_TRUE(vault);
  auto first = vault.value().create_client("first");
  auto second = vault.value().create_client("second");
  ASSERT_TRUE(first && second);
  first.value().insert("key", bytes_of("one"));
  EXPECT_FALSE(second.value().get("key"));
  // A second handle to the same client sees the insert without a save, since handles share one
  // state.
  auto again = vault.value().load_client("first");
  ASSERT_TRUE(again);
  EXPECT_EQ(text_of(*again.value().get("key")), "one");
}

TEST_F(VaultTest, SaltFileIsCreatedOnceAndReused) {
  EXPECT_FALSE(fs::exists(salt_path()));
  save_sample();
  const auto salt = read_bytes(salt_path());
  EXPECT_EQ(salt.size(), 32U);
  // Each run opens and saves again; replacing the salt in either would change the derived key and
  // make the stored vault unreadable.
  for (int run = 0; run < 2; ++run) {
    auto vault = open();
    ASSERT_TRUE(vault) << vault.error();
    EXPECT_TRUE(vault.value().load_client("tavrion-pairing-client"));
    ASSERT_TRUE(vault.value().save());
  }
  EXPECT_EQ(read_bytes(salt_path()), salt);
}

TEST_F(VaultTest, ExistingFileOpensWithTheParametersInItsHeader) {
  save_sample();
  // A key derived with three iterations would not match this file, which was sealed with one, so
  // success shows that the requested cost was ignored.
  auto vault = open(kPassword, KdfParams{.iterations = 3, .memory_kib = 16 * 1024, .parallelism = 1});
  ASSERT_TRUE(vault) << vault.error();
  EXPECT_TRUE(vault.value().load_client("tavrion-pairing-client"));
}

// Every case must fail to open and leave the vault file exactly as it was.
TEST_F(VaultTest, RefusesFilesItCannotAuthenticate) {
  save_sample();
  const auto original = read_bytes(vault_path());
  const auto original_salt = read_bytes(salt_path());

  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* password;
    const char* message;
  };
  // Returns a damage step that flips the lowest bit of one byte in a fresh copy of the original.
  // The offset is captured by value because the step runs after this lambda has returned. At
  // offset 16 the memory cost goes from 8192 to 8193 KiB, which is still in range, so the failure
  // comes from decryption and not from the header check.
  auto flip = [&](std::size_t offset) {
    return [&, offset] {
      auto bytes = original;
      bytes[offset] ^= 0x01;
      write_all(vault_path(), bytes);
    };
  };
  // The smallest valid file is 64 bytes: header 24, nonce 24, tag 16. Sizes 0 and 24 fall below
  // that and report truncation, while losing one byte of a real file leaves enough length and
  // fails authentication instead.
  auto truncate_to = [&](std::size_t size) {
    return [&, size] { write_all(vault_path(), {original.begin(), original.begin() + static_cast<long>(size)}); };
  };
  const std::vector<Case> cases = {
      {"wrong password", [] {}, "outra-senha", "cannot be decrypted"},
      {"other salt", [&] { write_all(salt_path(), std::vector<std::uint8_t>(32, 7)); }, kPassword,
       "cannot be decrypted"},
      {"salt deleted", [&] { fs::remove(salt_path()); }, kPassword, "cannot be decrypted"},
      {"magic byte", flip(0), kPassword, "not a vault file"},
      {"cost parameter", flip(16), kPassword, "cannot be decrypted"},
      {"nonce byte", flip(30), kPassword, "cannot be decrypted"},
      {"ciphertext byte", flip(50), kPassword, "cannot be decrypted"},
      {"tag byte", flip(original.size() - 1), kPassword, "cannot be decrypted"},
      {"empty file", truncate_to(0), kPassword, "truncated"},
      {"header only", truncate_to(24), kPassword, "truncated"},
      {"last byte cut", truncate_to(original.size() - 1), kPassword, "cannot be decrypted"},
      {"huge memory cost",
       [&] {
         auto bytes = original;
         // Sets the memory field to 0xffffffff KiB, far over the 1048576 KiB limit, so the header
         // check must refuse it before any key derivation starts.
         bytes[16] = bytes[17] = bytes[18] = bytes[19] = 0xff;
         write_all(vault_path(), bytes);
       },
       kPassword, "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    // Read after the damage, so the later comparison proves that the failed open did not rewrite
    // or delete the file.
    const auto damaged = read_bytes(vault_path());
    auto vault = open(c.password);
    ASSERT_FALSE(vault);
    EXPECT_NE(vault.error().find(c.message), std::string::npos) << vault.error();
    EXPECT_EQ(read_bytes(vault_path()), damaged);
    // Both files are restored because a case may have changed either one, and opening with a
    // deleted salt creates a new one.
    write_all(vault_path(), original);
    write_all(salt_path(), original_salt);
  }
  // Opens the restored files once more, which shows that the failures came from the damage and not
  // from a broken sample.
  EXPECT_TRUE(open());
}

TEST_F(VaultTest, SaltFileOfWrongSizeIsRefusedAndKept) {
  // Five bytes instead of 32. The open must report the salt file and not replace it, as a new salt
  // would make any vault sealed with the old one unreadable.
  write_all(salt_path(), bytes_of("short"));
  auto vault = open();
  ASSERT_FALSE(vault);
  EXPECT_NE(vault.error().find("salt file"), std::string::npos) << vault.error();
  EXPECT_EQ(read_bytes(salt_path()), bytes_of("short"));
}

TEST_F(VaultTest, SaveLeavesNoTemporaryFilesAndOpenRemovesStaleOnes) {
  save_sample();
  // Only leftovers that start with this vault's own file name may be removed; the second file has
  // the same suffix but another prefix and must stay.
  write_all(dir_.path() / (std::string(kVaultName) + ".tmp-AbC123"), bytes_of("left by a crash"));
  write_all(dir_.path() / "unrelated.tmp-AbC123", bytes_of("not ours"));
  ASSERT_TRUE(open());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tavrion-pairing.salt", kVaultName, "unrelated.tmp-AbC123"}));
}

// The vault has no lock of its own: writers on many threads share it through
// one serial queue, as the vault plugin does.
TEST_F(VaultTest, WritersAndSavesFromManyThreadsThroughOneQueueLoseNothing) {
  auto vault = open();
  ASSERT_TRUE(vault);
  auto client = vault.value().create_client("c");
  ASSERT_TRUE(client);
  SerialQueue queue;
  // Counts the continuations that the queued tasks return, not the tasks themselves.
  std::atomic<int> answered{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        // The insert and its save form one task, so no other writer can change the contents while
        // they are being encoded. t and i are copied because both loops move on before the task
        // runs.
        queue.push([&, t, i]() -> MainContinuation {
          client.value().insert("k" + std::to_string(t) + "-" + std::to_string(i), bytes_of("v"));
          EXPECT_TRUE(vault.value().save());
          return [&answered] { ++answered; };
        });
      }
    });
  }
  // Joining proves only that every task was pushed. The test then waits for 4 × 5 = 20 answers,
  // which also keeps the captured locals alive until the work is done.
  for (auto& writer : writers) writer.join();
  ASSERT_TRUE(platform::test_support::iterate_until([&] { return answered.load() == 20; }));

  auto reopened = open();
  ASSERT_TRUE(reopened) << reopened.error();
  auto loaded = reopened.value().load_client("c");
  ASSERT_TRUE(loaded);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(loaded.value().get("k" + std::to_string(t) + "-" + std::to_string(i)));
  }
}

}  // namespace
}  // namespace platform::vault
