/*
 * Supplies the salt for key derivation, from the file if present and otherwise from fresh random
 * bytes. Several openers may start at once, so the one whose create succeeds decides the salt and
 * the others read it back.
 */
#include "platform/services/vault/salt_file.hpp"

#include <sodium.h>

#include <string>

#include "platform/files/atomic_file.hpp"
#include "platform/services/vault/secret_memory.hpp"

namespace platform::vault {

Result<std::vector<std::uint8_t>> read_or_create_salt(const std::filesystem::path& salt_path) {
  auto existing = files::read_file_if_present(salt_path);
  if (!existing) return Error{existing.error()};

  if (!existing.value().exists) {
    // libsodium must be initialised before its random generator is used.
    if (auto ready = ensure_sodium(); !ready) return Error{ready.error()};
    std::vector<std::uint8_t> salt(kSaltSize);
    randombytes_buf(salt.data(), salt.size());
    auto created = files::create_file_atomically(salt_path, salt);
    if (!created) return Error{created.error()};
    if (created.value()) return salt;
    // Another opener created it first: use theirs.
    existing = files::read_file_if_present(salt_path);
    if (!existing) return Error{existing.error()};
  }

  auto& salt = existing.value().bytes;
  if (salt.size() != kSaltSize) {
    return make_error("salt file " + salt_path.string() + " holds " + std::to_string(salt.size()) +
                      " bytes instead of " + std::to_string(kSaltSize));
  }
  // salt is a reference, so without the move the bytes would be copied.
  return std::move(salt);
}

}  // namespace platform::vault
