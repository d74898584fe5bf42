#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A content-security policy as ordered (directive, sources) pairs.
using CspDirectives = std::vector<std::pair<std::string, std::string>>;

// Serialises the policy for one HTML answer: script-src gains the hashes of
// the injected scripts, style-src gains the answer's nonce.
std::string build_csp_header(const CspDirectives& directives, std::span<const std::string_view> script_hashes,
                             std::string_view style_nonce);

// Replaces every occurrence of `placeholder` in `html` by `nonce`.
std::string apply_style_nonce(std::string html, std::string_view placeholder, std::string_view nonce);

// A fresh random 64-bit number in decimal.
std::string random_nonce();

}  // namespace platform
