/*
 * Builds the content-security header and the nonce for it; the same nonce must go to
 * build_csp_header and apply_style_nonce, or the page's style tags will not match the header.
 */
#include "platform/assets/csp.hpp"

#include <sys/random.h>

#include <cstdint>

namespace platform {

std::string build_csp_header(const CspDirectives& directives, std::span<const std::string_view> script_hashes,
                             std::string_view style_nonce) {
  std::string header;
  for (const auto& [name, sources] : directives) {
    if (!header.empty()) header += "; ";
    header += name;
    header += ' ';
    header += sources;
    if (name == "script-src") {
      for (auto hash : script_hashes) {
        header += ' ';
        header += hash;
      }
    } else if (name == "style-src" && !style_nonce.empty()) {
      header += " 'nonce-";
      header += style_nonce;
      header += '\'';
    }
  }
  return header;
}

std::string apply_style_nonce(std::string html, std::string_view placeholder, std::string_view nonce) {
  // An empty placeholder would match at each position and the loop would not end.
  if (placeholder.empty()) return html;
  // The search resumes behind the inserted nonce, so a nonce that contains the placeholder is not
  // replaced again.
  for (auto at = html.find(placeholder); at != std::string::npos; at = html.find(placeholder, at + nonce.size())) {
    html.replace(at, placeholder.size(), nonce);
  }
  return html;
}

std::string random_nonce() {
  std::uint64_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked, so the loop continues from the filled part.
  while (filled < sizeof value) {
    auto got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  return std::to_string(value);
}

}  // namespace platform
