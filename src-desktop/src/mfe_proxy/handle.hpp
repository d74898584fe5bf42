#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "mfe_proxy/cache_pruning.hpp"
#include "mfe_proxy/request_validation.hpp"
#include "platform/app/application.hpp"

namespace mfe_proxy {

struct HandlerSettings {
  AllowList allow_list;
  std::optional<std::filesystem::path> extra_ca_file;
  // Larger answers are refused with a 502 and never cached.
  std::uint64_t max_body_bytes = 64ull * 1024 * 1024;
  // Bodies held at once (ByteBudget): four of the largest answer, far above
  // a boot's few megabytes of modules, far below a till's memory.
  std::uint64_t bodies_budget_bytes = 256ull * 1024 * 1024;
  // How long a request waits for the network's answer to start before the
  // copy on disk, when there is one, is answered instead; the download goes on
  // and refreshes the copy. Without a copy the request keeps waiting, up to the
  // client's own time-outs. Zero: no such deadline.
  std::chrono::milliseconds copy_deadline{std::chrono::seconds(3)};
  // Only a copy the server gave or confirmed within this time stands in for
  // a slow answer; an older one is used only when the network fails. A week
  // spans the usual release cycle of a remote.
  std::chrono::hours copy_max_age{24 * 7};
  PruneLimits cache_limits;
};

// The "mfeproxy" scheme handler: validates on the calling (main) thread and
// answers rejections at once. A stored copy is read first: still fresh, it
// is the answer with no request; otherwise its validators go with the
// request and a 304 answers it. Within one start the files of one remote
// (an origin and folder) come either from the network or from copies: once
// a copy stood in for a slow answer, the remote's other copies are answered
// at once; once the network answered, slow answers are waited for. An admitted request waits on the network
// asynchronously on the main context, holding no thread, so hung servers
// cannot starve the others. A network answer is passed on at once and stored
// afterwards by one writer thread; the blocking pool only prepares the cache
// directory (once) and reads disk copies. Exactly one answer per request.
platform::SchemeHandler make_handler(HandlerSettings settings);

}  // namespace mfe_proxy
