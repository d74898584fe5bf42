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

  bool operator==(const CacheMeta&) const = default;
};

// {"status":<n>,"content_type":"<text>"}: compact, members in this order.
std::string serialize_cache_meta(const CacheMeta& meta);

// Reads a record written by any version: members in any order, other members
// ignored. Nothing when the text is not a JSON object or "status" (integer
// 0-65535) or "content_type" (string) is missing, duplicated or mistyped.
std::optional<CacheMeta> parse_cache_meta(std::string_view json_text);

}  // namespace mfe_proxy
