#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mfe_proxy {

// The sidecar record of one cached answer.
struct CacheMeta {
  uint16_t status = 0;
  std::string content_type;
  // The target the answer came from; absent in entries written before it was
  // recorded. Two targets may share a key, so a read checks it.
  std::optional<std::string> url;

  bool operator==(const CacheMeta&) const = default;
};

// {"status":<n>,"content_type":"<text>","url":"<target>"}: compact, members in
// this order, "url" only when known.
std::string serialize_cache_meta(const CacheMeta& meta);

// Reads a record written by any version: members in any order, other members
// ignored. Nothing when the text is not a JSON object or "status" (integer
// 0-65535) or "content_type" (string) is missing, duplicated or mistyped, or
// "url" is present but not a string.
std::optional<CacheMeta> parse_cache_meta(std::string_view json_text);

}  // namespace mfe_proxy
