#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform::files {

// Keeps the `keep` newest regular files of `dir` whose names start with
// `prefix` (newest by modification time, then by name) and removes the rest.
// Returns the removed paths; a file that cannot be removed is left and skipped.
std::vector<std::filesystem::path> prune_to_newest(const std::filesystem::path& dir, std::string_view prefix,
                                                   std::size_t keep);

}  // namespace platform::files
