#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// One embedded file, Brotli-compressed.
struct EmbeddedAsset {
  std::string_view path;  // absolute, e.g. "/index.html"
  const std::uint8_t* data;
  std::size_t size;
  std::size_t raw_size;
};

// A script the host injects into the page, with its CSP hash source
// ("'sha256-…'") computed when the executable was built.
struct InjectedScript {
  std::string_view name;
  std::string_view source;
  std::string_view csp_hash;
};

struct AssetTable {
  std::span<const EmbeddedAsset> assets;  // sorted by path
  std::span<const InjectedScript> injected_scripts;
};

}  // namespace platform
