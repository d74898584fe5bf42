#pragma once

#include <filesystem>
#include <optional>

#include "mfe_proxy/request_validation.hpp"
#include "platform/app/application.hpp"

namespace mfe_proxy {

struct HandlerSettings {
  AllowList allow_list;
  std::optional<std::filesystem::path> extra_ca_file;
};

// The "mfeproxy" scheme handler: validates on the calling (main) thread and
// answers rejections at once; an admitted request is fetched by its own task
// on the blocking pool and answered when it finishes. Exactly one answer per
// request.
platform::SchemeHandler make_handler(HandlerSettings settings);

}  // namespace mfe_proxy
