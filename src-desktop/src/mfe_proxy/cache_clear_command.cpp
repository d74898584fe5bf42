/*
 * Resolves the module cache directory and empties it inside a blocking command, so the disk work
 * happens when the command runs, not when the handler is built.
 */
#include "mfe_proxy/cache_clear_command.hpp"

#include <nlohmann/json.hpp>

#include "mfe_proxy/cache_clear.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/app/blocking_command.hpp"

namespace mfe_proxy {

platform::CommandHandler cache_clear_command(platform::PathService paths) {
  return platform::blocking_command(
      [paths = std::move(paths)](const nlohmann::json& /*args*/) -> platform::Result<nlohmann::json> {
        auto dir = mfe_assets_dir(paths.app_cache_dir());
        // An unresolved directory rejects the command before anything is removed.
        if (!dir) return platform::make_error(dir.error());
        const uint64_t removed = clear_disk_cache(dir.value());
        return nlohmann::json{{"removed", removed}};
      });
}

}  // namespace mfe_proxy
