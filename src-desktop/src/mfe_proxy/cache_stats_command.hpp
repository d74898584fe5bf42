#pragma once

#include "platform/bridge/command_registry.hpp"
#include "platform/paths/path_service.hpp"

namespace mfe_proxy {

// The host command "mfeproxy_cache_stats": the disk cache's figures
// (`cache_stats_json`) and the limits it is pruned to ("limit_bytes",
// "max_unused_days"), read on the blocking-work pool. Rejects with the
// cache directory's error when it cannot be resolved.
platform::CommandHandler cache_stats_command(platform::PathService paths);

}  // namespace mfe_proxy
