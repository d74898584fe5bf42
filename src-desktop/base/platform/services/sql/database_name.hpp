#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"

namespace platform::sql {

struct DatabaseLocation {
  std::string id;              // the connection string, "sqlite:<name>"
  std::filesystem::path file;  // <config_dir>/<name>
};

// Resolves a connection string "sqlite:<name>" to a file directly inside
// `config_dir`. The name comes from the page, so only a plain file name is
// accepted: empty names, "." and "..", path separators ("/" or "\\") and
// NUL bytes are refused.
Result<DatabaseLocation> locate_database(const std::filesystem::path& config_dir, std::string_view connection);

}  // namespace platform::sql
