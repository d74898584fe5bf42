#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/services/vault/kdf_params.hpp"
#include "platform/services/vault/secret_memory.hpp"

namespace platform::vault {

inline constexpr std::size_t kKeySize = 32;

// Argon2id over the password and salt, giving a key of kKeySize bytes.
Result<KeyBuffer> derive_key(std::string_view password, std::span<const std::uint8_t> salt, const KdfParams& params);

}  // namespace platform::vault
