#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::vault {

// Replaces `target` with `contents` so that a crash at any moment leaves either
// the old file or the new one: a temporary file in the same directory is
// written, flushed, renamed over the target, and the directory is flushed.
Result<void> replace_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

// Creates `target` with `contents` unless it already exists; never replaces
// an existing file. Returns false when another writer created it first.
Result<bool> create_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> contents);

// Removes temporary files that an interrupted write of `target` left behind.
void remove_stale_temporaries(const std::filesystem::path& target);

// Reads a whole file; a missing file gives `exists == false`, not an error.
struct FileContents {
  bool exists = false;
  std::vector<std::uint8_t> bytes;
};
Result<FileContents> read_file_if_present(const std::filesystem::path& path);

}  // namespace platform::vault
