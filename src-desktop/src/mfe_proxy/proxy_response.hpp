#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/result.hpp"

namespace mfe_proxy {

// One answer to an mfeproxy request, as plain data; the scheme glue turns it
// into the web view's response. Headers keep their order.
struct ProxyResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // bytes
  // Kept alive until the web view has read the body (its share of the
  // proxy's byte budget).
  std::shared_ptr<const void> hold;
};

// Where the body of a proxied answer came from ("X-Mfe-Proxy-Cache"):
// "network"; "disk-fallback" when the network failed, was too slow or gave
// an answer that cannot replace the copy; "revalidated" when the server
// answered 304 for the copy; "fresh" when the copy was still fresh and no
// request was made.
enum class CacheSource { network, disk_fallback, revalidated, fresh };

std::string_view cache_source_name(CacheSource source);

// Status `status`, "Content-Type: text/plain; charset=utf-8",
// "Access-Control-Allow-Origin: *", body `message`.
ProxyResponse error_response(int status, std::string message);

// A proxied answer with Content-Type, X-Mfe-Proxy-Cache, Cache-Control,
// Access-Control-Allow-Origin and Access-Control-Expose-Headers (naming
// X-Mfe-Proxy-Cache, so that the page can read it), in that order. Fails when the status is not a
// three-digit HTTP status or the content type is not a valid header value
// (visible ASCII and tabs).
platform::Result<ProxyResponse> proxied_response(int status, std::string content_type, std::string body,
                                                 CacheSource source);

// The content type passed on for a server's first "Content-Type" value: the value
// itself when it holds only visible ASCII (0x20-0x7E) and tabs, an empty value
// included; "application/javascript" when absent or anything else.
std::string content_type_or_default(const std::string* header_value);

}  // namespace mfe_proxy
