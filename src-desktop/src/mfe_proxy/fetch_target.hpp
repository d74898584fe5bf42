#pragma once

// The work behind one admitted mfeproxy request. A scheme handler validates the
// request URI on the main thread with validate_request (request_validation.hpp)
// and answers a rejection at once. Otherwise it prepares the cache directory on
// the blocking pool (mfe_assets_dir), fetches with fetch_network_async on the
// main context, and builds the answer with answer_target back on the blocking
// pool, since that reads or writes the disk cache.

#include <filesystem>

#include "mfe_proxy/network_fetch.hpp"
#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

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
