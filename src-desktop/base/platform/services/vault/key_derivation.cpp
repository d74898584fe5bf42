/*
 * Derives a vault key by having Argon2id write its raw output straight into a guarded KeyBuffer,
 * which is wiped if the derivation fails.
 */
#include "platform/services/vault/key_derivation.hpp"

#include <argon2.h>

#include <string>

namespace platform::vault {

Result<KeyBuffer> derive_key(std::string_view password, std::span<const std::uint8_t> salt, const KdfParams& params) {
  auto key = KeyBuffer::allocate(kKeySize);
  if (!key) return Error{key.error()};
  const int status = argon2id_hash_raw(params.iterations, params.memory_kib, params.parallelism, password.data(),
                                       password.size(), salt.data(), salt.size(), key.value().data(), kKeySize);
  // Parameters the library rejects, such as zero iterations, end here as an error.
  if (status != ARGON2_OK) {
    return make_error(std::string("vault key derivation failed: ") + argon2_error_message(status));
  }
  return key;
}

}  // namespace platform::vault
