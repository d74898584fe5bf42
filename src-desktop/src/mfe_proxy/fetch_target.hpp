#pragma once

// The work behind one admitted mfeproxy request. A scheme handler validates the
// request URI on the main thread with validate_request (request_validation.hpp),
// answers a rejection at once, and otherwise runs fetch_target on a worker
// thread and answers with its result on the main thread:
//
//   auto checked = mfe_proxy::validate_request(uri, allow_list);
//   if (auto* rejection = std::get_if<mfe_proxy::ProxyResponse>(&checked)) answer(*rejection);
//   else run_on_worker([=] { return mfe_proxy::fetch_target(cache_dir, std::get<url::Url>(checked), options); });

#include <filesystem>

#include "mfe_proxy/network_fetch.hpp"
#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

// Blocking: prepares the cache directory under `app_cache_dir` (the path
// service's answer, error included), fetches `target`, falls back to the disk
// copy when the network gives no answer, and returns the one answer for the
// request (a proxied answer, or a 502 with the reason).
ProxyResponse fetch_target(const platform::Result<std::filesystem::path>& app_cache_dir, const url::Url& target,
                           const FetchOptions& options);

}  // namespace mfe_proxy
