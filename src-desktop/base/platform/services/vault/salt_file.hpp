#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::vault {

inline constexpr std::size_t kSaltSize = 32;

// Reads the key-derivation salt, first creating the file with fresh random
// bytes when it does not exist. An existing file of the wrong size is an
// error: replacing it would make every vault sealed with it unreadable.
Result<std::vector<std::uint8_t>> read_or_create_salt(const std::filesystem::path& salt_path);

}  // namespace platform::vault
