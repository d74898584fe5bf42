/*
 * Hashes the URL byte by byte and writes the 64-bit result as fixed-width hex.
 */
#include "mfe_proxy/cache_key.hpp"

#include <cstdint>

namespace mfe_proxy {

std::string cache_key(std::string_view normalized_url) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : normalized_url) {
    // Without the unsigned cast a negative char would sign-extend and change the upper bits too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(16, '0');
  // Filled from the right, lowest four bits first, so a small hash keeps its leading zeros.
  for (int i = 15; i >= 0; --i) {
    key[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    hash >>= 4;
  }
  return key;
}

}  // namespace mfe_proxy
