// Feeds arbitrary bytes to the URL parser and to the mfeproxy request check.
// Besides memory errors it traps on broken invariants: a parsed URL's href must
// parse again to itself, and an admitted target must satisfy the allow-list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "mfe_proxy/request_validation.hpp"
#include "url/url.hpp"

namespace {

const mfe_proxy::AllowList kAllowList{"tavrion.com.br", "tavrion-staging.com.br"};

void check_url(std::string_view input) {
  const auto parsed = url::parse(input);
  if (!parsed.ok()) return;
  const std::string& href = parsed.value().href();
  const auto again = url::parse(href);
  if (!again.ok() || again.value().href() != href) __builtin_trap();
}

void check_request(std::string_view uri) {
  const auto result = mfe_proxy::validate_request(uri, kAllowList);
  if (const auto* target = std::get_if<url::Url>(&result)) {
    if (!mfe_proxy::is_allowed(*target, kAllowList)) __builtin_trap();
  } else {
    const auto& rejection = std::get<mfe_proxy::ProxyResponse>(result);
    if (rejection.status != 400 && rejection.status != 403) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_url(input);
  check_request(input);
  check_request("mfeproxy://proxy/" + std::string(input));
  return 0;
}
