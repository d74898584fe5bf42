#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace platform::fetch {

// Parses `target` and admits it only when it is https and its host equals one
// of `suffixes` or ends with "." + one of them, and it carries no user or
// password. Checked before any traffic.
Result<url::Url> check_fetch_scope(std::string_view target, const std::vector<std::string>& suffixes);

}  // namespace platform::fetch
