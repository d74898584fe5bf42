#pragma once

#include <string_view>

#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace url::detail {

// The basic URL parser's state machine without base URL and state override.
// `input` is valid UTF-8 with leading/trailing C0-or-space and every tab and
// newline already removed.
platform::Result<UrlRecord> run_state_machine(std::string_view input);

}  // namespace url::detail
