#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Marks the desktop entry that a run from a build tree writes for itself, so
// that an installed run can tell it from an entry the user wrote.
inline constexpr const char* kWrittenAtStartKey = "X-Written-At-Start";

// The desktop entry `desktop_id` under "applications" of one of `data_dirs`
// (the system's, as a package installs it) whose Exec runs `executable`, or
// nothing when this executable was not installed with such an entry.
std::optional<std::filesystem::path> installed_desktop_entry(const std::string& desktop_id,
                                                             const std::filesystem::path& executable,
                                                             const std::vector<std::string>& data_dirs);

// Whether `entry` exists and carries kWrittenAtStartKey.
bool written_at_start(const std::filesystem::path& entry);

}  // namespace platform
