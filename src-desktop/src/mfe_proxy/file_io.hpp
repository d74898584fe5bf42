#pragma once

#include <optional>
#include <string>

namespace mfe_proxy::detail {

// The text of the current errno.
std::string errno_text();

// Reads an open file to its end.
std::optional<std::string> read_all(int fd);

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace mfe_proxy::detail
