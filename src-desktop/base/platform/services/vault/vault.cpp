/*
 * Implements the vault as an in-memory snapshot, loaded from one encrypted file and written back
 * whole. Vault::open resolves the path, reads the file, derives the key and decrypts the contents
 * into a VaultState. The Vault and its VaultClient handles share that state through a shared_ptr,
 * so a client stays usable after the Vault object is gone. Client changes touch only memory until
 * Vault::save encodes, seals and replaces the file.
 */
#include "platform/services/vault/vault.hpp"

#include <utility>

#include "platform/files/atomic_file.hpp"
#include "platform/services/vault/key_derivation.hpp"
#include "platform/services/vault/salt_file.hpp"
#include "platform/services/vault/snapshot.hpp"
#include "platform/services/vault/vault_file.hpp"
#include "platform/services/vault/vault_path.hpp"

namespace platform::vault {

// The key and the parameters it was derived with stay fixed together, because save writes the
// parameters into the header and a later open must derive the same key from them.
struct VaultState {
  VaultState(std::filesystem::path file, KdfParams params, KeyBuffer key)
      : path(std::move(file)), kdf(params), key(std::move(key)) {}

  const std::filesystem::path path;
  const KdfParams kdf;
  const KeyBuffer key;
  Snapshot snapshot;
};

namespace {

Result<Snapshot> read_existing(const KeyBuffer& key, std::span<const std::uint8_t> file) {
  // Decryption authenticates the file first, so the decoder runs only on bytes that were sealed
  // with this key.
  auto plain = unseal(key, file);
  if (!plain) return Error{plain.error()};
  return decode_snapshot(plain.value());
}

Error with_path(const std::filesystem::path& path, const std::string& message) {
  return make_error(message + " (" + path.string() + ")");
}

}  // namespace

Result<Vault> Vault::open(const std::filesystem::path& local_data_dir, std::string_view requested_path_or_name,
                          std::string_view password, const std::filesystem::path& salt_path,
                          const VaultOptions& options) {
  auto path = resolve_vault_path(local_data_dir, requested_path_or_name, salt_path);
  if (!path) return Error{path.error()};
  auto existing = files::read_file_if_present(path.value());
  if (!existing) return Error{existing.error()};
  const auto& file = existing.value();

  KdfParams params = options.kdf_for_new_vault;
  // The header is checked before the salt step, so a file that is not a vault fails without a salt
  // file being created.
  if (file.exists) {
    auto recorded = read_header(file.bytes);
    if (!recorded) return with_path(path.value(), recorded.error());
    params = recorded.value();
  }

  auto salt = read_or_create_salt(salt_path);
  if (!salt) return Error{salt.error()};
  auto key = derive_key(password, salt.value(), params);
  if (!key) return Error{key.error()};

  Snapshot snapshot;
  // A missing file skips this block and leaves the snapshot empty, with nothing to check the
  // password against.
  if (file.exists) {
    auto contents = read_existing(key.value(), file.bytes);
    if (!contents) return with_path(path.value(), contents.error());
    snapshot = std::move(contents).value();
  }
  // Runs only once the open can no longer be refused, and before the path is moved into the state
  // below.
  files::remove_stale_temporaries(path.value());

  auto state = std::make_shared<VaultState>(std::move(path).value(), params, std::move(key).value());
  state->snapshot = std::move(snapshot);
  return Vault(std::move(state));
}

Vault::Vault(std::shared_ptr<VaultState> state) : state_(std::move(state)) {}

const std::filesystem::path& Vault::path() const { return state_->path; }

Result<VaultClient> Vault::create_client(std::string_view name) {
  // try_emplace leaves an existing client's records untouched and reports false, which becomes the
  // error.
  if (!state_->snapshot.try_emplace(std::string(name)).second) {
    return make_error("vault client already exists: " + std::string(name));
  }
  return VaultClient(state_, std::string(name));
}

Result<VaultClient> Vault::load_client(std::string_view name) {
  if (!state_->snapshot.contains(name)) return make_error("vault client not found: " + std::string(name));
  return VaultClient(state_, std::string(name));
}

Result<void> Vault::save() {
  const SecretBytes plain = encode_snapshot(state_->snapshot);
  const auto file = seal(state_->key, state_->kdf, plain);
  // A failed write leaves the in-memory contents as they were, so the caller can try the save
  // again.
  if (auto written = files::replace_file_atomically(state_->path, file); !written) {
    return make_error("vault could not be saved: " + written.error());
  }
  return {};
}

VaultClient::VaultClient(std::shared_ptr<VaultState> state, std::string name)
    : state_(std::move(state)), name_(std::move(name)) {}

std::optional<SecretBytes> VaultClient::get(std::string_view key) const {
  // The lookup needs no end check: handles come only from create_client and load_client, which
  // ensure the name exists, and no method erases a client.
  const auto& records = state_->snapshot.find(name_)->second;
  const auto found = records.find(key);
  if (found == records.end()) return std::nullopt;
  return found->second;
}

void VaultClient::insert(std::string_view key, std::span<const std::uint8_t> value) {
  state_->snapshot.find(name_)->second.insert_or_assign(std::string(key), SecretBytes(value.begin(), value.end()));
}

bool VaultClient::remove(std::string_view key) {
  auto& records = state_->snapshot.find(name_)->second;
  const auto found = records.find(key);
  if (found == records.end()) return false;
  records.erase(found);
  return true;
}

}  // namespace platform::vault
