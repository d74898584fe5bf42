/*
 * Builds the answers handed back for mfeproxy requests, as plain values with no I/O or shared
 * state. Refusals go through error_response, which cannot fail; fetched or stored bodies go
 * through proxied_response, which checks status and content type before building headers.
 * content_type_or_default applies the same character test earlier, so its result passes that
 * check.
 */
#include "mfe_proxy/proxy_response.hpp"

namespace mfe_proxy {

namespace {

bool is_visible_ascii_or_tab(std::string_view value) {
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    // Rejects CR, LF, DEL and bytes from 0x80 up, so a value cannot break out of its header line;
    // an empty value passes.
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

}  // namespace

std::string_view cache_source_name(CacheSource source) {
  switch (source) {
    case CacheSource::network:
      return "network";
    case CacheSource::disk_fallback:
      return "disk-fallback";
    case CacheSource::revalidated:
      return "revalidated";
    case CacheSource::fresh:
      return "fresh";
  }
  return "network";
}

ProxyResponse error_response(int status, std::string message) {
  return ProxyResponse{
      status,
      {{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}},
      std::move(message),
  };
}

platform::Result<ProxyResponse> proxied_response(int status, std::string content_type, std::string body,
                                                 CacheSource source) {
  // Only the range is checked: 999 passes, while 0, the default of NetworkAnswer::status, fails.
  if (status < 100 || status > 999) return platform::make_error("invalid HTTP status " + std::to_string(status));
  if (!is_visible_ascii_or_tab(content_type)) return platform::make_error("invalid Content-Type value");
  // `hold` stays null here; a caller whose body counts against the byte budget must set it
  // afterwards.
  return ProxyResponse{
      status,
      {
          {"Content-Type", std::move(content_type)},
          {"X-Mfe-Proxy-Cache", std::string(cache_source_name(source))},
          {"Cache-Control", "no-store"},
          {"Access-Control-Allow-Origin", "*"},
          {"Access-Control-Expose-Headers", "X-Mfe-Proxy-Cache"},
      },
      std::move(body),
  };
}

std::string content_type_or_default(const std::string* header_value) {
  if (header_value != nullptr && is_visible_ascii_or_tab(*header_value)) return *header_value;
  return "application/javascript";
}

}  // namespace mfe_proxy
