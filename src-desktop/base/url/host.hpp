#pragma once

#include <string>
#include <string_view>

#include "platform/core/result.hpp"

namespace url::detail {

// The host parser of the URL Standard. Returns the host in its serialised form:
// a lower-case ASCII domain, a dotted IPv4 address, "[...]" for IPv6, or an
// opaque host (percent-encoded) when `is_opaque` is set.
platform::Result<std::string> parse_host(std::string_view input, bool is_opaque);

// The URL Standard's "domain to ASCII" with beStrict = false: UTS #46 followed
// by the empty-result and forbidden-domain-code-point checks.
platform::Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace url::detail
