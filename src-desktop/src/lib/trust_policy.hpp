#pragma once

#include <string>
#include <vector>

#include "platform/assets/csp.hpp"

namespace shell_desktop {

// What the build trusts: the vendor's domain suffixes and the origins the page may reach.
struct TrustSettings {
  std::string prod_suffix;
  std::string staging_suffix;
  // The staging flavour of the package, and development builds.
  bool trust_staging = false;
  // Development builds also reach the web layer's development server.
  bool dev_build = false;
  // Space-separated https origins a vendor needs beyond the suffixes (a payment provider).
  std::string extra_origins;
};

// The settings this executable was built with.
TrustSettings compiled_trust();

// The domain suffixes the host's requests (fetch bridge, mfeproxy, pairing) may reach.
std::vector<std::string> trusted_suffixes(const TrustSettings& trust);

// The page's policy: what a script may send data to or load images and fonts
// from is the trusted suffixes (and the extra origins), not any https host.
platform::CspDirectives content_security_policy(const TrustSettings& trust);

}  // namespace shell_desktop
