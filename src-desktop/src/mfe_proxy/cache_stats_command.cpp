#include "mfe_proxy/cache_stats_command.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "mfe_proxy/cache_pruning.hpp"
#include "mfe_proxy/cache_stats.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

platform::CommandHandler cache_stats_command(platform::PathService paths) {
  return [paths = std::move(paths)](const nlohmann::json& /*args*/, platform::Responder responder) {
    auto pending = std::make_shared<platform::Responder>(std::move(responder));
    platform::spawn_blocking([paths, pending]() -> platform::MainContinuation {
      auto dir = mfe_assets_dir(paths.app_cache_dir());
      if (!dir) return [pending, error = dir.error()] { pending->reject(error); };
      auto stats = cache_stats_json(read_cache_stats(dir.value()));
      const PruneLimits limits;
      stats["limit_bytes"] = limits.max_bytes;
      stats["max_unused_days"] = limits.max_unused.count() / 24;
      return [pending, stats = std::move(stats)] { pending->resolve(stats); };
    });
  };
}

}  // namespace mfe_proxy
