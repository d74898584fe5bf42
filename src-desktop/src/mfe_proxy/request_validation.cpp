#include "mfe_proxy/request_validation.hpp"

#include <glib.h>

#include <algorithm>

namespace mfe_proxy {

namespace {

// The path of the request URI: after "scheme:" and an optional "//authority",
// up to the first "?" or "#"; "/" when empty.
std::string_view request_path(std::string_view uri) {
  if (const auto colon = uri.find(':'); colon != std::string_view::npos) uri.remove_prefix(colon + 1);
  if (uri.starts_with("//")) {
    uri.remove_prefix(2);
    const auto authority_end = uri.find_first_of("/?#");
    uri.remove_prefix(authority_end == std::string_view::npos ? uri.size() : authority_end);
  }
  uri = uri.substr(0, uri.find_first_of("?#"));
  return uri.empty() ? std::string_view("/") : uri;
}

bool host_matches(std::string_view host, std::string_view suffix) {
  if (host == suffix) return true;
  return host.size() > suffix.size() && host.ends_with(suffix) && host[host.size() - suffix.size() - 1] == '.';
}

// Offset of the first byte that is not part of valid UTF-8, or npos. NUL bytes
// are valid UTF-8 but end GLib's validation, so each run between them is checked.
std::size_t invalid_utf8_offset(std::string_view bytes) {
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
    const char* end = nullptr;
    if (!g_utf8_validate(bytes.data() + start, static_cast<gssize>(nul - start), &end)) {
      return static_cast<std::size_t>(end - bytes.data());
    }
    start = nul + 1;
  }
  return std::string_view::npos;
}

}  // namespace

bool is_allowed(const url::Url& target, const AllowList& allow_list) {
  const auto& host = target.host();
  const bool host_ok = host.has_value() && (host_matches(*host, allow_list.production_suffix) ||
                                            host_matches(*host, allow_list.staging_suffix));
  return host_ok && target.scheme() == "https";
}

Validation validate_request(std::string_view request_uri, const AllowList& allow_list) {
  std::string_view path = request_path(request_uri);
  while (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) return error_response(400, "mfeproxy: URL alvo ausente no path");

  const std::string decoded = url::percent_decode(path);
  if (const std::size_t bad = invalid_utf8_offset(decoded); bad != std::string_view::npos) {
    return error_response(400,
                          "mfeproxy: percent-decoding falhou: invalid UTF-8 sequence at byte " + std::to_string(bad));
  }

  auto target = url::parse(decoded);
  if (!target) return error_response(400, "mfeproxy: URL alvo invalida: " + target.error());
  // A credential in a module URL would be sent on every later request to that host; never echoed.
  if (!target.value().username().empty() || !target.value().password().empty()) {
    return error_response(400, "mfeproxy: URL alvo com usuario e senha nao e permitida");
  }
  if (!is_allowed(target.value(), allow_list)) {
    return error_response(403, "mfeproxy: host/scheme nao permitido para \"" + target.value().href() +
                                   "\" (allowlist: *." + allow_list.production_suffix + ", *." +
                                   allow_list.staging_suffix + "; scheme: https)");
  }
  return std::move(target).value();
}

}  // namespace mfe_proxy
