#include "platform/services/fetch/request_syntax.hpp"

#include <string>

namespace platform::fetch {

namespace {

bool is_token_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_token_char(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Printable text with the bytes quoted, for an error message.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || byte == '\\') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<void> check_method(std::string_view method) {
  if (!is_token(method)) return make_error("invalid HTTP method: \"" + shown(method) + "\"");
  return {};
}

Result<void> check_header(std::string_view name, std::string_view value) {
  if (!is_token(name)) return make_error("invalid HTTP header name: \"" + shown(name) + "\"");
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      return make_error("invalid value for HTTP header " + std::string(name) + ": \"" + shown(value) + "\"");
    }
  }
  return {};
}

}  // namespace platform::fetch
