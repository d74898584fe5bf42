#include "lib/trust_policy.hpp"

#include <sstream>

namespace shell_desktop {

namespace {

// Every https origin under the suffixes, on any port.
std::string suffix_sources(const std::vector<std::string>& suffixes) {
  std::string sources;
  for (const auto& suffix : suffixes) sources += " https://" + suffix + ":* https://*." + suffix + ":*";
  return sources;
}

std::string extra_sources(const std::string& origins) {
  std::istringstream words(origins);
  std::string sources;
  for (std::string origin; words >> origin;) {
    // Only plain https origins: a stray "*" or "https:" would undo the narrowing.
    if (origin.rfind("https://", 0) == 0 && origin.size() > 8 && origin.find_first_of("*;',") == std::string::npos) {
      sources += " " + origin;
    }
  }
  return sources;
}

}  // namespace

std::vector<std::string> trusted_suffixes(const TrustSettings& trust) {
  std::vector<std::string> suffixes{trust.prod_suffix};
  if (trust.trust_staging && trust.staging_suffix != trust.prod_suffix) suffixes.push_back(trust.staging_suffix);
  return suffixes;
}

platform::CspDirectives content_security_policy(const TrustSettings& trust) {
  const std::string remote = suffix_sources(trusted_suffixes(trust)) + extra_sources(trust.extra_origins);
  const std::string dev_server = trust.dev_build ? " ws://localhost:3100 ws://127.0.0.1:3100" : "";
  return {
      {"default-src", "'self'"},
      {"connect-src", "'self' ipc: http://ipc.localhost mfeproxy:" + remote + dev_server},
      {"font-src", "'self' data:" + remote},
      {"img-src", "'self' data: blob:" + remote},
      {"script-src", "'self' mfeproxy:"},
      {"style-src", "'self'"},
      {"worker-src", "'self' blob:"},
      // Neither a form nor an injected <base> may send the page or its
      // relative script URLs elsewhere.
      {"form-action", "'self'"},
      {"base-uri", "'self'"},
  };
}

}  // namespace shell_desktop
