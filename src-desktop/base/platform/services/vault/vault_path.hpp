#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/result.hpp"

namespace platform::vault {

// Turns the vault location asked for by the page into a file path confined to
// `local_data_dir` (which must be absolute). Accepted:
//   - a bare file name ("tavrion-pairing.vault"): placed in `local_data_dir`;
//   - an absolute path that, after lexical normalisation ("." and ".."
//     resolved without touching the disk), names a file strictly inside
//     `local_data_dir`.
// Refused: empty text, NUL bytes, "." or "..", relative paths with a
// separator ("/" or "\\"), absolute paths elsewhere, the directory itself,
// the web view's storage folder and anything in it,
// the web view's storage folder and anything in it,
// and `reserved` (the salt file, which a vault save would overwrite).
// Symbolic links are not followed: the check is on the normalised text.
Result<std::filesystem::path> resolve_vault_path(const std::filesystem::path& local_data_dir,
                                                 std::string_view requested, const std::filesystem::path& reserved);

}  // namespace platform::vault
