#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mfe_proxy {

// What a target must be answered with to replace its copy: a script for
// ".js", ".mjs" and ".cjs" paths or a copy stored as a script, JSON for
// ".json" paths; anything for the rest.
enum class ExpectedKind { any, script, json };

ExpectedKind expected_kind(std::string_view target_path, const std::optional<std::string>& copy_content_type);

// Whether `content_type` is of that kind (JavaScript media types, or any
// "json" media type).
bool is_of_kind(std::string_view content_type, ExpectedKind kind);

std::string_view kind_name(ExpectedKind kind);

}  // namespace mfe_proxy
