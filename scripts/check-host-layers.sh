#!/usr/bin/env bash
# The host's layers: the base layer (src-desktop/base: platform and url) knows nothing of the product
# (src-desktop/src: lib, distribution, mfe_proxy). Its targets have their own include root, so such an
# include does not compile either; this check names the line before any compiler runs.
set -euo pipefail
cd "$(dirname "$0")/.."
product='lib|distribution|mfe_proxy'
violations=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]((\.\./)+src/|(\.\./)*($product)/)" \
  src-desktop/base --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.cc' || true)
if [[ -n "$violations" ]]; then
  echo "$violations"
  echo "host layers: the base layer (src-desktop/base) includes product code; call upward through an interface in the base layer instead" >&2
  exit 1
fi
echo "host layers: src-desktop/base includes no product code"
