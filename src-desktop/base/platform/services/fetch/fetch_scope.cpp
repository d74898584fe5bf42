#include "platform/services/fetch/fetch_scope.hpp"

#include <algorithm>

namespace platform::fetch {

namespace {

bool host_matches(const std::string& host, const std::string& suffix) {
  if (suffix.empty()) return false;
  if (host == suffix) return true;
  return host.size() > suffix.size() && host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         host[host.size() - suffix.size() - 1] == '.';
}

}  // namespace

Result<url::Url> check_fetch_scope(std::string_view target, const std::vector<std::string>& suffixes) {
  auto parsed = url::parse(target);
  if (!parsed) return make_error("url not allowed on the configured scope: " + std::string(target));
  const url::Url& url = parsed.value();
  // A credential in the URL would be sent again on later requests to the host; it is never echoed.
  if (!url.username().empty() || !url.password().empty()) {
    return make_error("url not allowed: user and password in a URL are refused");
  }
  const bool allowed = url.scheme() == "https" && url.host().has_value() &&
                       std::any_of(suffixes.begin(), suffixes.end(),
                                   [&url](const std::string& suffix) { return host_matches(*url.host(), suffix); });
  if (!allowed) return make_error("url not allowed on the configured scope: " + url.href());
  return parsed;
}

}  // namespace platform::fetch
