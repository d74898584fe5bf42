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
  // The server's validators, sent back on the next request for the target.
  std::optional<std::string> etag;
  std::optional<std::string> last_modified;
  // Until when (ms since the Unix epoch) the server promised the body will not
  // change ("immutable" with a "max-age"): no request at all before then.
  std::optional<int64_t> fresh_until_ms;
  // When the network last gave or confirmed this body (ms since the Unix epoch).
  std::optional<int64_t> validated_ms;

  bool operator==(const CacheMeta&) const = default;
};

// {"status":<n>,"content_type":"<text>","url":"<target>","etag":…,
// "last_modified":…,"fresh_until":<ms>,"validated":<ms>}: compact, members in this order, the
// optional ones only when known.
std::string serialize_cache_meta(const CacheMeta& meta);

// Reads a record written by any version: members in any order, other members
// ignored. Nothing when the text is not a JSON object or "status" (integer
// 0-65535) or "content_type" (string) is missing, duplicated or mistyped, or
// an optional member is present with the wrong type.
std::optional<CacheMeta> parse_cache_meta(std::string_view json_text);

}  // namespace mfe_proxy
