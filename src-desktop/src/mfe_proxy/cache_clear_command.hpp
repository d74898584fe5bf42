#pragma once

#include "platform/bridge/command_registry.hpp"
#include "platform/paths/path_service.hpp"

namespace mfe_proxy {

// The host command "mfeproxy_cache_clear": empties the module disk cache on the
// blocking-work pool (a wiped terminal keeps no module of its tenant) and
// resolves with {"removed": n}.
platform::CommandHandler cache_clear_command(platform::PathService paths);

}  // namespace mfe_proxy
