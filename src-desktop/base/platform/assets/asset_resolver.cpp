/*
 * Turns a request path into an embedded file and its bytes. `resolve_asset` decodes the path and
 * tries several candidates in the sorted table; `decompress_asset` then unpacks the entry found,
 * and `content_type_for` picks a type from a path's ending.
 */
#include "platform/assets/asset_resolver.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Gives -1 for a character that is no hex digit, which lets the decoder leave a malformed escape
// as it stands.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The binary search needs the table sorted by path in byte order; in an unsorted table existing
// files could be missed.
const EmbeddedAsset* find_exact(const AssetTable& table, std::string_view path) {
  auto it = std::lower_bound(table.assets.begin(), table.assets.end(), path,
                             [](const EmbeddedAsset& asset, std::string_view p) { return asset.path < p; });
  if (it == table.assets.end() || it->path != path) return nullptr;
  return &*it;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string percent_decode_path(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Both digits must lie inside the path, so a trailing "%4" is copied unchanged.
    if (path[i] == '%' && i + 2 < path.size()) {
      int high = hex_value(path[i + 1]);
      int low = hex_value(path[i + 2]);
      if (high >= 0 && low >= 0) {
        // For "%2F" this is 2 * 16 + 15 = 47, the slash. The output is not decoded again: "%2541"
        // becomes "%41".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(path[i]);
  }
  return out;
}

const EmbeddedAsset* resolve_asset(const AssetTable& table, std::string_view request_path) {
  std::string path = percent_decode_path(request_path);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // The untrimmed path is kept for the exact lookup. "/about/" tries "/about/", "/about.html",
  // "/about/index.html" and last "/index.html".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();

  if (const auto* asset = find_exact(table, path)) return asset;
  if (const auto* asset = find_exact(table, trimmed + ".html")) return asset;
  const std::string index = trimmed == "/" ? "/index.html" : trimmed + "/index.html";
  if (const auto* asset = find_exact(table, index)) return asset;
  // Null comes back only when the table has no "/index.html" either.
  return find_exact(table, "/index.html");
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  std::string out(asset.raw_size, '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written; a stream
  // shorter or longer than `raw_size` yields nothing.
  std::size_t decoded = out.size();
  auto status = BrotliDecoderDecompress(asset.size, asset.data, &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.raw_size) return std::nullopt;
  return out;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
      {".ts", "text/plain"},
      {".webp", "image/webp"},
  }};
  // The comparison is case-sensitive and looks at the end alone, so "app.js.map" is JSON and
  // "LOGO.PNG" falls through to the generic type.
  for (const auto& [extension, type] : kTypes) {
    if (ends_with(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace platform
