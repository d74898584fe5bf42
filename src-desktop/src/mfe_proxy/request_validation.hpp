#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "mfe_proxy/proxy_response.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

// The hosts a target may be fetched from: each suffix itself and its subdomains,
// over https only.
struct AllowList {
  std::string production_suffix;
  std::string staging_suffix;
};

// Either the parsed target to fetch, or the 400/403 answer to give at once.
using Validation = std::variant<url::Url, ProxyResponse>;

// Checks an mfeproxy request URI ("mfeproxy://proxy/<encoded target>") without
// any I/O: only its path is read (authority, query and fragment are ignored),
// leading slashes are dropped, the rest is percent-decoded, must be UTF-8, must
// parse as an absolute URL and must pass the allow-list (host, then scheme).
Validation validate_request(std::string_view request_uri, const AllowList& allow_list);

// True when `target` is https and its host is one of the suffixes or ends with
// "." + one of them.
bool is_allowed(const url::Url& target, const AllowList& allow_list);

}  // namespace mfe_proxy
