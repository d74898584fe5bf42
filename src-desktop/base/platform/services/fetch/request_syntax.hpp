#pragma once

#include <string_view>

#include "platform/core/result.hpp"

namespace platform::fetch {

// The request parts the page chooses, checked before they reach the HTTP
// client: a method is an HTTP token, a header name is a token, a header value
// holds no control character but tab. Anything else would let a CR/LF write
// raw request lines, or trip the client's own assertions. The Fetch standard's
// forbidden methods and request headers are refused too: the client owns them.
Result<void> check_method(std::string_view method);
Result<void> check_header(std::string_view name, std::string_view value);

}  // namespace platform::fetch
