#include "platform/logging/log_text.hpp"

#include <glib.h>

#include <array>
#include <cstdio>

namespace platform::logging {

std::string escape_log_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      escaped += c;
      continue;
    }
    switch (c) {
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default: {
        std::array<char, 5> hex{};
        std::snprintf(hex.data(), hex.size(), "\\x%02x", byte);
        escaped += hex.data();
      }
    }
  }
  return escaped;
}

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Names whose value is a secret, in every spelling seen in logs.
#define AUTH_SCHEME "(?:basic|bearer|digest|token|negotiate)"
#define SECRET_NAME "[A-Za-z_-]*(?:token|password|passwd|senha|secret|api[_-]?key|pwd|credential)|qr"

struct Rule {
  const char* pattern;
  const char* replacement;
};

// Applied in order: JSON members before key=value (whose key is then behind a quote).
constexpr Rule kRules[] = {
    {"(\"(?:" SECRET_NAME "|authorization)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"", "\\1\"[redacted]\""},
    {"\\b(authorization\\s*[:=]\\s*" AUTH_SCHEME "\\s+)[^\\s\"',;]+", "\\1[redacted]"},
    {"\\b(authorization\\s*[:=]\\s*)(?!" AUTH_SCHEME "\\s)(?!\\[redacted\\])[^\\s\"',;]+", "\\1[redacted]"},
    {"\\b(bearer\\s+)(?!\\[redacted\\])[A-Za-z0-9\\-._~+/]+=*", "\\1[redacted]"},
    {"\\b([a-z][a-z0-9+.-]*://[^/\\s:@?#]*):[^@\\s/?#]*@", "\\1:[redacted]@"},
    {"([?&][^=&#\\s\"']+=)[^&#\\s\"']+", "\\1[redacted]"},
    {"\\b(" SECRET_NAME ")(\\s*[=:]\\s*)(?!\\[redacted\\])[^&\\s\"',;#]+", "\\1\\2[redacted]"},
};

#undef SECRET_NAME
#undef AUTH_SCHEME

GRegex* compiled(std::size_t index) {
  static const auto regexes = [] {
    std::array<GRegex*, std::size(kRules)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
      all[i] = g_regex_new(kRules[i].pattern, GRegexCompileFlags(G_REGEX_CASELESS | G_REGEX_OPTIMIZE | G_REGEX_RAW),
                           GRegexMatchFlags(0), nullptr);
    }
    return all;
  }();
  return regexes[index];
}

}  // namespace

std::string redact_secrets(std::string_view text) {
  std::string result(text);
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    GRegex* regex = compiled(i);
    if (regex == nullptr) continue;
    gchar* replaced = g_regex_replace(regex, result.c_str(), static_cast<gssize>(result.size()), 0,
                                      kRules[i].replacement, GRegexMatchFlags(0), nullptr);
    if (replaced == nullptr) continue;
    result = replaced;
    g_free(replaced);
  }
  return result;
}

}  // namespace platform::logging
