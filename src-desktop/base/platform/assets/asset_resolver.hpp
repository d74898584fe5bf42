#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/asset_table.hpp"

namespace platform {

// Percent-decodes a request path ("%XX" becomes the byte; anything else stays).
std::string percent_decode_path(std::string_view path);

// Looks a request path up: the exact path, then path + ".html", then
// path + "/index.html", finally "/index.html" (client-side routes).
const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path);

// The whole file, decompressed; nothing when the data is corrupt.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

// Content type by file extension.
std::string_view content_type_for(std::string_view path);

}  // namespace platform
