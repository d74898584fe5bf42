#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/network_fetch.hpp"
#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

// What to do with the disk copy once the answer is decided.
enum class CopyUpdate { none, whole, meta_only };

struct Resolution {
  ProxyResponse response;
  // Where the body came from; nothing for error answers.
  std::optional<CacheSource> source;
  CopyUpdate update = CopyUpdate::none;
  // The record to store (whole: with the network's body; meta_only: beside
  // the body already stored).
  CacheMeta meta;
  // An odd answer the operator's log should show, once.
  std::optional<std::string> note;
};

// The answer for `target`, given the network's outcome and the copy read
// before asking (when there was one):
// - a 2xx is passed on and stored whole with its validators, unless the
//   target expects a script or JSON (answer_kind.hpp) and the answer is not
//   one (a maintenance page): then the copy is answered and kept, or a 502
//   when there is none, and the answer is noted;
// - a 304 answers the copy, marked "revalidated", and refreshes its record
//   only; a 304 without a copy is a 502;
// - other statuses are passed on, the copy untouched;
// - a refusal of the fetcher is a 502 with its reason;
// - a failure answers the copy ("disk-fallback") or a 502 with the failure.
Resolution resolve_with_copy(platform::Result<NetworkAnswer> network, std::optional<CachedEntry> copy,
                             const url::Url& target, int64_t now_ms);

// The record of a fresh network answer, received at `now_ms`.
CacheMeta meta_of(const NetworkAnswer& answer, int64_t now_ms);

// The answer built from a copy.
ProxyResponse answer_from_copy(CachedEntry copy, CacheSource source);

// The target as logs may show it: without query or fragment.
std::string loggable(const url::Url& target);

}  // namespace mfe_proxy
