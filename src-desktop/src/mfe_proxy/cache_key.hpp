#pragma once

#include <string>
#include <string_view>

namespace mfe_proxy {

// The disk-cache key of a target: FNV-1a 64 of its normalised URL, as 16
// lower-case hex digits.
std::string cache_key(std::string_view normalized_url);

}  // namespace mfe_proxy
