#pragma once

#include <filesystem>

#include "platform/bridge/command_registry.hpp"
#include "platform/core/result.hpp"
#include "platform/paths/path_service.hpp"

namespace shell_desktop {

// The whole text of "distribution.json" in the resource directory, read anew
// on every call, byte-order mark and line endings kept.
platform::Result<std::string> read_distribution_text(const platform::Result<std::filesystem::path>& resource_dir);

void read_distribution(const platform::PathService& paths, platform::Responder responder);

}  // namespace shell_desktop
