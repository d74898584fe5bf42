#pragma once

// WHATWG URL Standard parsing of absolute URLs (no base URL).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace url {

// The components of a parsed URL, as the URL Standard's URL record.
struct UrlRecord {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised host; "" is an empty host, nullopt is no host
  std::optional<uint16_t> port;     // nullopt also when it is the scheme's default port
  bool has_opaque_path = false;
  std::string opaque_path;        // used when has_opaque_path
  std::vector<std::string> path;  // segments, used otherwise
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

class Url {
 public:
  explicit Url(UrlRecord record);

  // The normalised serialisation.
  const std::string& href() const { return href_; }

  const std::string& scheme() const { return record_.scheme; }
  const std::string& username() const { return record_.username; }
  const std::string& password() const { return record_.password; }
  // The serialised host without port; nullopt when the URL has no host.
  const std::optional<std::string>& host() const { return record_.host; }
  std::optional<uint16_t> port() const { return record_.port; }
  // The serialised path ("/a/b", or the opaque path of e.g. "mailto:x").
  std::string path() const;
  // Without the leading "?" / "#"; nullopt when absent, "" when empty.
  const std::optional<std::string>& query() const { return record_.query; }
  const std::optional<std::string>& fragment() const { return record_.fragment; }

  const UrlRecord& record() const { return record_; }

 private:
  UrlRecord record_;
  std::string href_;
};

// Parses `input` (UTF-8) as an absolute URL. The error names what was wrong.
platform::Result<Url> parse(std::string_view input);

// The URL Standard's "domain to ASCII" (UTS #46 through ICU, not strict):
// the lower-case ASCII form of `domain`, or an error.
platform::Result<std::string> domain_to_ascii(std::string_view domain);

// The URL Standard's percent-decode: "%" and two hex digits become that byte,
// everything else (a lone "%" and "+" included) is kept.
std::string percent_decode(std::string_view input);

// True for the special schemes: ftp, file, http, https, ws, wss.
bool is_special_scheme(std::string_view scheme);

}  // namespace url
