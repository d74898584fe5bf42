#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/services/vault/kdf_params.hpp"
#include "platform/services/vault/secret_memory.hpp"

namespace platform::vault {

struct VaultState;

struct VaultOptions {
  // Argon2 cost for a vault file that does not exist yet; an existing file is
  // always opened with the parameters recorded in its header.
  KdfParams kdf_for_new_vault = kDefaultKdfParams;
};

// A named record store inside a vault. A handle shares ownership of its
// vault's contents; changes reach the disk only with `Vault::save`.
// Not thread-safe, like its vault.
class VaultClient {
 public:
  const std::string& name() const { return name_; }

  std::optional<SecretBytes> get(std::string_view key) const;
  void insert(std::string_view key, std::span<const std::uint8_t> value);
  // Returns whether the key was present.
  bool remove(std::string_view key);

 private:
  friend class Vault;
  VaultClient(std::shared_ptr<VaultState> state, std::string name);

  std::shared_ptr<VaultState> state_;
  std::string name_;
};

// An encrypted key/value vault kept in one file. The key is derived with
// Argon2id from the password and the salt in `salt_path`; contents are
// sealed with XChaCha20-Poly1305. Copies share the same open vault.
// Not thread-safe: the owner runs one call at a time on a vault and its
// clients (the vault plugin's serial queue; see platform/runtime/task_runtime.hpp).
class Vault {
 public:
  // Opens the vault at `requested_path_or_name` (see resolve_vault_path for
  // what is accepted) inside `local_data_dir`. Creates the salt file when it
  // is missing. A missing vault file opens empty and is created by the first
  // `save`; a file that cannot be authenticated or decoded is an error.
  static Result<Vault> open(const std::filesystem::path& local_data_dir, std::string_view requested_path_or_name,
                            std::string_view password, const std::filesystem::path& salt_path,
                            const VaultOptions& options = {});

  // Fails when the client already exists.
  Result<VaultClient> create_client(std::string_view name);
  // Fails when the client does not exist.
  Result<VaultClient> load_client(std::string_view name);

  // Writes the whole contents atomically: after a crash the file holds either
  // the previous save or this one.
  Result<void> save();

  const std::filesystem::path& path() const;

 private:
  explicit Vault(std::shared_ptr<VaultState> state);

  std::shared_ptr<VaultState> state_;
};

}  // namespace platform::vault
