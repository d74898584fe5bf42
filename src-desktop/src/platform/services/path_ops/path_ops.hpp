#pragma once

#include <string>
#include <vector>

namespace platform::path_ops {

// POSIX path arithmetic on text, as the page asks for it. Nothing touches the
// file system.
std::string normalize(const std::string& path);
std::string join(const std::vector<std::string>& parts);
// Absolute and normalised; relative parts are taken from `cwd`.
std::string resolve(const std::vector<std::string>& parts, const std::string& cwd);
std::string dirname(const std::string& path);
// The last component; `ext` is cut off its end when it matches.
std::string basename(const std::string& path, const std::string& ext = "");
// From the last "." of the last component ("" when it has none or starts with it).
std::string extname(const std::string& path);
bool is_absolute(const std::string& path);

}  // namespace platform::path_ops
