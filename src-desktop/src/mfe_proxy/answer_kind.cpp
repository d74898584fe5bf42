/*
 * Decides which kind of answer a target needs and whether a content type fits it. expected_kind
 * looks at the path first and at the stored copy's type second; is_of_kind then compares a content
 * type with that kind. Types are normalised first, so parameters, outer blanks and letter case do
 * not matter.
 */
#include "mfe_proxy/answer_kind.hpp"

#include <glib.h>

#include <array>

namespace mfe_proxy {

namespace {

// The media type alone, lower case: "Text/JavaScript; charset=utf-8" is "text/javascript".
std::string media_type(std::string_view content_type) {
  // Without a ';' find returns npos and the whole text is kept.
  content_type = content_type.substr(0, content_type.find(';'));
  while (!content_type.empty() && (content_type.front() == ' ' || content_type.front() == '\t')) {
    content_type.remove_prefix(1);
  }
  // Trimmed after the cut, so the blank in "text/javascript ; charset=utf-8" goes too.
  while (!content_type.empty() && (content_type.back() == ' ' || content_type.back() == '\t')) {
    content_type.remove_suffix(1);
  }
  std::string lower(content_type);
  for (char& ch : lower) ch = g_ascii_tolower(ch);
  return lower;
}

bool is_script_type(std::string_view content_type) {
  constexpr std::array<std::string_view, 5> kScriptTypes = {
      "application/javascript", "text/javascript", "application/x-javascript",
      "application/ecmascript", "text/ecmascript",
  };
  const std::string type = media_type(content_type);
  for (const auto candidate : kScriptTypes) {
    if (type == candidate) return true;
  }
  return false;
}

}  // namespace

ExpectedKind expected_kind(std::string_view target_path, const std::optional<std::string>& copy_content_type) {
  // The ending wins over the copy's type and is case-sensitive; "a.js?v=1" would not match, so the
  // path must come without a query.
  if (target_path.ends_with(".js") || target_path.ends_with(".mjs") || target_path.ends_with(".cjs")) {
    return ExpectedKind::script;
  }
  if (target_path.ends_with(".json")) return ExpectedKind::json;
  // For a path such as "/entry" the copy decides; without a copy anything is accepted.
  if (copy_content_type && is_script_type(*copy_content_type)) return ExpectedKind::script;
  return ExpectedKind::any;
}

bool is_of_kind(std::string_view content_type, ExpectedKind kind) {
  switch (kind) {
    case ExpectedKind::any:
      return true;
    case ExpectedKind::script:
      return is_script_type(content_type);
    case ExpectedKind::json: {
      const std::string type = media_type(content_type);
      return type == "application/json" || type.ends_with("+json");
    }
  }
  // Reached only by a value outside the enum.
  return true;
}

std::string_view kind_name(ExpectedKind kind) {
  switch (kind) {
    case ExpectedKind::script:
      return "um script";
    case ExpectedKind::json:
      return "JSON";
    case ExpectedKind::any:
      break;
  }
  return "qualquer";
}

}  // namespace mfe_proxy
