#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "mfe_proxy/request_validation.hpp"
#include "platform/app/application.hpp"

namespace mfe_proxy {

struct HandlerSettings {
  AllowList allow_list;
  std::optional<std::filesystem::path> extra_ca_file;
  // Larger answers are refused with a 502 and never cached.
  std::uint64_t max_body_bytes = 64ull * 1024 * 1024;
};

// The "mfeproxy" scheme handler: validates on the calling (main) thread and
// answers rejections at once. An admitted request waits on the network
// asynchronously on the main context, holding no thread, so hung servers
// cannot starve the others; only the cache directory and the disk cache run
// on the blocking pool. Exactly one answer per request.
platform::SchemeHandler make_handler(HandlerSettings settings);

}  // namespace mfe_proxy
