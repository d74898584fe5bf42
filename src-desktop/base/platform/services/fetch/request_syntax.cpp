#include "platform/services/fetch/request_syntax.hpp"

#include <glib.h>

#include <algorithm>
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

// The Fetch standard's forbidden request header names: the client sets these itself (Host
// chooses the virtual host, the length and transfer headers frame the body, Cookie would
// follow a redirect to another host).
constexpr std::string_view kForbiddenNames[] = {"accept-charset",
                                                "accept-encoding",
                                                "access-control-request-headers",
                                                "access-control-request-method",
                                                "connection",
                                                "content-length",
                                                "cookie",
                                                "cookie2",
                                                "date",
                                                "dnt",
                                                "expect",
                                                "host",
                                                "keep-alive",
                                                "origin",
                                                "referer",
                                                "set-cookie",
                                                "te",
                                                "trailer",
                                                "transfer-encoding",
                                                "upgrade",
                                                "via"};

// Headers that would change the method the server acts on.
constexpr std::string_view kMethodOverrides[] = {"x-http-method", "x-http-method-override", "x-method-override"};

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = g_ascii_tolower(c);
  return lower;
}

bool forbidden_method(std::string_view method) {
  const std::string lower = lower_case(method);
  return lower == "connect" || lower == "trace" || lower == "track";
}

bool forbidden_header(std::string_view name, std::string_view value) {
  const std::string lower = lower_case(name);
  for (const auto forbidden : kForbiddenNames) {
    if (lower == forbidden) return true;
  }
  if (lower.starts_with("proxy-") || lower.starts_with("sec-")) return true;
  for (const auto override_name : kMethodOverrides) {
    if (lower != override_name) continue;
    // Any listed value that names a forbidden method.
    std::size_t start = 0;
    while (start <= value.size()) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      std::string_view item = value.substr(start, comma - start);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      if (!item.empty() && forbidden_method(item)) return true;
      start = comma + 1;
    }
  }
  return false;
}

}  // namespace

Result<void> check_method(std::string_view method) {
  if (!is_token(method)) return make_error("invalid HTTP method: \"" + shown(method) + "\"");
  if (forbidden_method(method)) return make_error("forbidden HTTP method: " + std::string(method));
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
  if (forbidden_header(name, value)) return make_error("forbidden HTTP header: " + std::string(name));
  return {};
}

}  // namespace platform::fetch
