#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::detail {

// UTS #46 ToASCII with the options of the URL Standard's "domain to ASCII"
// (CheckBidi, CheckJoiners, nontransitional, no STD3 rules, no DNS length check).
// `domain` is UTF-8; ill-formed sequences count as U+FFFD and so fail.
// Returns nothing on failure. The forbidden-domain-code-point check is the
// caller's.
std::optional<std::string> uts46_to_ascii(std::string_view domain);

}  // namespace url::detail
