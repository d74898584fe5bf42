#pragma once

#include <string>
#include <string_view>

#include "platform/bridge/command_registry.hpp"

namespace shell_desktop {

// Bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The kernel's node name as text.
std::string read_host_name();

void host_name(const nlohmann::json& args, platform::Responder responder);

}  // namespace shell_desktop
