#pragma once

#include <chrono>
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
  // How long a request waits for the network's answer to start before the
  // copy on disk, when there is one, is answered instead; the download goes on
  // and refreshes the copy. Without a copy the request keeps waiting, up to the
  // client's own time-outs. Zero: no such deadline.
  std::chrono::milliseconds copy_deadline{std::chrono::seconds(3)};
};

// The "mfeproxy" scheme handler: validates on the calling (main) thread and
// answers rejections at once. An admitted request waits on the network
// asynchronously on the main context, holding no thread, so hung servers
// cannot starve the others. A network answer is passed on at once and stored
// afterwards by one writer thread; the blocking pool only prepares the cache
// directory (once) and reads disk copies. Exactly one answer per request.
platform::SchemeHandler make_handler(HandlerSettings settings);

}  // namespace mfe_proxy
