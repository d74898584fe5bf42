#pragma once

// The work behind one admitted mfeproxy request. A scheme handler validates the
// request URI on the main thread with validate_request (request_validation.hpp)
// and answers a rejection at once. Otherwise it fetches with
// fetch_network_async on the main context and builds the answer with
// answer_with: a network answer at once, storing it through the handler's own
// writer; a failure on the blocking pool, since that reads the disk copy.

#include <filesystem>

#include "mfe_proxy/cache_fallback.hpp"
#include "mfe_proxy/network_fetch.hpp"
#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

// The one answer for `target` once the network has answered or failed: a 2xx is
// handed to `write_cache` and passed on, a refusal of the fetcher is a 502 with
// its reason, a failure falls back to what `read_cache` finds.
ProxyResponse answer_with(platform::Result<NetworkAnswer> network, const ReadCache& read_cache,
                          const WriteCache& write_cache);

// Blocking: the one answer for `target` once the network has answered or
// failed: a 2xx is stored in `cache_dir` and passed on, a refusal of the
// fetcher is a 502 with its reason, a failure falls back to the disk copy of
// this very target.
ProxyResponse answer_target(const std::filesystem::path& cache_dir, const url::Url& target,
                            platform::Result<NetworkAnswer> network);

// Blocking, the whole of it: prepares the cache directory under
// `app_cache_dir` (the path service's answer, error included), fetches
// `target` and answers with answer_target.
ProxyResponse fetch_target(const platform::Result<std::filesystem::path>& app_cache_dir, const url::Url& target,
                           const FetchOptions& options);

}  // namespace mfe_proxy
