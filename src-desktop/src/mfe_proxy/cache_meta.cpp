#include "mfe_proxy/cache_meta.hpp"

#include <nlohmann/json.hpp>
#include <set>

namespace mfe_proxy {

std::string serialize_cache_meta(const CacheMeta& meta) {
  nlohmann::ordered_json record;
  record["status"] = meta.status;
  record["content_type"] = meta.content_type;
  if (meta.url) record["url"] = *meta.url;
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CacheMeta> parse_cache_meta(std::string_view json_text) {
  // The parser keeps the last of duplicated members, so duplicates among the
  // top-level members are caught while parsing.
  std::set<std::string> top_level_keys;
  bool duplicated = false;
  const auto watch_keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
        !top_level_keys.insert(parsed.get<std::string>()).second) {
      duplicated = true;
    }
    return true;
  };
  const nlohmann::json record = nlohmann::json::parse(json_text, watch_keys, /*allow_exceptions=*/false);
  if (duplicated || !record.is_object()) return std::nullopt;

  const auto status = record.find("status");
  const auto content_type = record.find("content_type");
  if (status == record.end() || content_type == record.end()) return std::nullopt;
  if (!status->is_number_integer() || !content_type->is_string()) return std::nullopt;
  const auto value = status->get<int64_t>();
  if (value < 0 || value > 65535) return std::nullopt;
  CacheMeta meta{static_cast<uint16_t>(value), content_type->get<std::string>(), std::nullopt};
  if (const auto url = record.find("url"); url != record.end()) {
    if (!url->is_string()) return std::nullopt;
    meta.url = url->get<std::string>();
  }
  return meta;
}

}  // namespace mfe_proxy
