#!/usr/bin/env bash
# Opens the app built in a development configuration, with a distribution
# document of its own so that it starts like an installed product.
set -euo pipefail
binary=$1
shift
resources="$(dirname "$binary")/resources"
mkdir -p "$resources"
if [ ! -f "$resources/distribution.json" ]; then
  cp "$(dirname "$0")/../e2e/fixtures/distribution.json" "$resources/distribution.json"
fi
exec "$binary" --resource-dir "$resources" "$@"
