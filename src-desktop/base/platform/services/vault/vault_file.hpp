#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/services/vault/kdf_params.hpp"
#include "platform/services/vault/secret_memory.hpp"

namespace platform::vault {

// On-disk layout of a vault file (integers little-endian):
//
//   offset  size  content
//        0     8  magic "BRKVAULT"
//        8     1  format version (1)
//        9     1  key derivation (1 = Argon2id v1.3)
//       10     2  reserved, zero
//       12     4  Argon2 iterations
//       16     4  Argon2 memory in KiB
//       20     4  Argon2 lanes
//       24    24  XChaCha20-Poly1305 nonce, fresh for every save
//       48     n  ciphertext of the snapshot followed by its 16-byte tag
//
// The first 24 bytes are the associated data, so the cost parameters cannot be
// altered without the open failing.

// Reads the key-derivation parameters from a file's header, checking magic,
// version and sane bounds before any memory is committed to Argon2.
Result<KdfParams> read_header(std::span<const std::uint8_t> file);

// Encrypts `snapshot` under `key` and returns the complete file contents.
std::vector<std::uint8_t> seal(const KeyBuffer& key, const KdfParams& params, std::span<const std::uint8_t> snapshot);

// Authenticates and decrypts a complete file.
Result<SecretBytes> unseal(const KeyBuffer& key, std::span<const std::uint8_t> file);

}  // namespace platform::vault
