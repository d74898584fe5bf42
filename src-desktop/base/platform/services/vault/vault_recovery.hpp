#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/services/vault/vault.hpp"

namespace platform::vault {

// Set-aside copies kept per file: enough for support to look at a recent
// failure, few enough that a vault that fails at every start stays small.
inline constexpr std::size_t kSetAsideKept = 3;

// What was set aside so that an unreadable vault no longer blocks the terminal.
struct Recovery {
  std::string reason;                // why the vault could not be opened
  std::filesystem::path kept_vault;  // empty when there was no vault file
  std::filesystem::path kept_salt;   // empty when the salt file was kept in place
};

struct OpenedVault {
  Vault vault;
  std::optional<Recovery> recovery;
};

// Opens the vault like Vault::open. When the file exists but cannot be opened
// (salt deleted, replaced or of the wrong size, file truncated or tampered
// with), the file is renamed aside with a timestamp, never deleted; a salt
// file of the wrong size likewise; an empty vault is started, and one line on
// stderr says what happened. A path that is refused, or a file that cannot
// even be read from disk, stays an error: nothing is moved then.
Result<OpenedVault> open_or_recover(const std::filesystem::path& local_data_dir,
                                    std::string_view requested_path_or_name, std::string_view password,
                                    const std::filesystem::path& salt_path, const VaultOptions& options = {},
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace platform::vault
