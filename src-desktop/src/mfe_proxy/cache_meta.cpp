/*
 * Turns the sidecar record into JSON text and back. Writing leaves out optional members that are
 * not set; reading is all or nothing, so one mistyped known member rejects the record and the
 * caller gets no half-filled CacheMeta.
 */
#include "mfe_proxy/cache_meta.hpp"

#include <nlohmann/json.hpp>
#include <set>

namespace mfe_proxy {

std::string serialize_cache_meta(const CacheMeta& meta) {
  nlohmann::ordered_json record;
  record["status"] = meta.status;
  record["content_type"] = meta.content_type;
  if (meta.url) record["url"] = *meta.url;
  if (meta.etag) record["etag"] = *meta.etag;
  if (meta.last_modified) record["last_modified"] = *meta.last_modified;
  if (meta.fresh_until_ms) record["fresh_until"] = *meta.fresh_until_ms;
  if (meta.validated_ms) record["validated"] = *meta.validated_ms;
  // With `replace`, bytes that are not valid UTF-8 become U+FFFD instead of making the dump throw.
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CacheMeta> parse_cache_meta(std::string_view json_text) {
  // The parser keeps the last of duplicated members, so duplicates among the
  // top-level members are caught while parsing.
  std::set<std::string> top_level_keys;
  bool duplicated = false;
  const auto watch_keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Keys of the outermost object arrive at depth 1 and nested ones deeper, so a name repeated
    // inside an ignored member does not reject the record.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
        !top_level_keys.insert(parsed.get<std::string>()).second) {
      duplicated = true;
    }
    return true;
  };
  const nlohmann::json record = nlohmann::json::parse(json_text, watch_keys, /*allow_exceptions=*/false);
  // A text that fails to parse gives a discarded value, which is not an object either.
  if (duplicated || !record.is_object()) return std::nullopt;

  const auto status = record.find("status");
  const auto content_type = record.find("content_type");
  if (status == record.end() || content_type == record.end()) return std::nullopt;
  if (!status->is_number_integer() || !content_type->is_string()) return std::nullopt;
  const auto value = status->get<int64_t>();
  // Checked before the narrowing cast, which would turn 65536 into 0. An unsigned number too big
  // for int64_t, such as 18446744073709551615, has become -1 by now and fails here too.
  if (value < 0 || value > 65535) return std::nullopt;
  CacheMeta meta{static_cast<uint16_t>(value), content_type->get<std::string>()};
  bool well_typed = true;
  const auto text_member = [&](const char* name, std::optional<std::string>& into) {
    const auto found = record.find(name);
    if (found == record.end()) return;
    if (found->is_string()) {
      into = found->get<std::string>();
    } else {
      well_typed = false;
    }
  };
  text_member("url", meta.url);
  text_member("etag", meta.etag);
  text_member("last_modified", meta.last_modified);
  const auto time_member = [&](const char* name, std::optional<int64_t>& into) {
    const auto found = record.find(name);
    if (found == record.end()) return;
    // A JSON null is not an integer, so it rejects the record, whereas an absent member just
    // leaves `into` empty.
    if (found->is_number_integer()) {
      into = found->get<int64_t>();
    } else {
      well_typed = false;
    }
  };
  time_member("fresh_until", meta.fresh_until_ms);
  time_member("validated", meta.validated_ms);
  if (!well_typed) return std::nullopt;
  return meta;
}

}  // namespace mfe_proxy
