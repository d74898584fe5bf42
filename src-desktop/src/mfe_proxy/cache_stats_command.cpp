/*
 * Joins the figures read from the cache directory with the pruning limits into one JSON object,
 * inside a blocking command because the directory walk touches the disk.
 */
#include "mfe_proxy/cache_stats_command.hpp"

#include <nlohmann/json.hpp>

#include "mfe_proxy/cache_pruning.hpp"
#include "mfe_proxy/cache_stats.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/app/blocking_command.hpp"

namespace mfe_proxy {

platform::CommandHandler cache_stats_command(platform::PathService paths) {
  return platform::blocking_command(
      [paths = std::move(paths)](const nlohmann::json& /*args*/) -> platform::Result<nlohmann::json> {
        auto dir = mfe_assets_dir(paths.app_cache_dir());
        if (!dir) return platform::make_error(dir.error());
        auto stats = cache_stats_json(read_cache_stats(dir.value()));
        // The default limits, the same as those of a CacheStore built without its own.
        const PruneLimits limits;
        stats["limit_bytes"] = limits.max_bytes;
        // `max_unused` counts hours: 720 / 24 = 30.
        stats["max_unused_days"] = limits.max_unused.count() / 24;
        return stats;
      });
}

}  // namespace mfe_proxy
