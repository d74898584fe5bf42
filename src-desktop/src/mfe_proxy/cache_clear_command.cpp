#include "mfe_proxy/cache_clear_command.hpp"

#include <memory>
#include <nlohmann/json.hpp>

#include "mfe_proxy/cache_clear.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

platform::CommandHandler cache_clear_command(platform::PathService paths) {
  return [paths = std::move(paths)](const nlohmann::json& /*args*/, platform::Responder responder) {
    auto pending = std::make_shared<platform::Responder>(std::move(responder));
    platform::spawn_blocking([paths, pending]() -> platform::MainContinuation {
      auto dir = mfe_assets_dir(paths.app_cache_dir());
      if (!dir) return [pending, error = dir.error()] { pending->reject(error); };
      const uint64_t removed = clear_disk_cache(dir.value());
      return [pending, removed] { pending->resolve(nlohmann::json{{"removed", removed}}); };
    });
  };
}

}  // namespace mfe_proxy
