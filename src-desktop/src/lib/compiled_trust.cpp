/*
 * Gathers the executable's trust settings into one value, positionally, in TrustSettings' field
 * order.
 */
#include "lib/settings.hpp"
#include "lib/trust_policy.hpp"

namespace shell_desktop {

TrustSettings compiled_trust() {
  return {settings::kProdDomainSuffix, settings::kStagingDomainSuffix, settings::kTrustStaging, settings::kDevBuild,
          settings::kExtraConnectOrigins};
}

}  // namespace shell_desktop
