#!/usr/bin/env bash
# Opens a development build against the demo back end on https://localhost:PORT
# with a throwaway CA; the back end stops when the app exits. The back end keeps
# its paired terminals, catalogue, sales and shifts in DEMO_STATE_DIR (default:
# build/e2e/app/run/demo-state) across runs; DEMO_RESET=1 starts it from the seed.
#
#   scripts/run-dev.sh APP_BINARY [PORT] [APP ARGS...]
set -euo pipefail
binary=$1
port=${2:-8443}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
run_dir="$(dirname "$binary")/run"
resources="$run_dir/resources"
state="$run_dir/demo-backend.json"
demo_state=${DEMO_STATE_DIR:-$run_dir/demo-state}
mkdir -p "$resources"
if [ "${DEMO_RESET:-0}" = 1 ]; then
  rm -rf "$demo_state"
  echo "run-dev: demo back end reset to its seed ($demo_state)"
fi
if [ ! -f "$resources/distribution.json" ]; then
  cp "$here/../e2e/fixtures/distribution.json" "$resources/distribution.json"
fi

rm -f "$state"
node "$here/../demo/backend/cli.mjs" --port "$port" --state-file "$state" --state-dir "$demo_state" &
backend=$!
trap 'kill "$backend" 2>/dev/null || true; wait "$backend" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ -s "$state" ] && break
  kill -0 "$backend" 2>/dev/null || { echo "run-dev: the demo back end did not start" >&2; exit 1; }
  sleep 0.1
done
ca_file=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).caFile)' "$state")
echo "run-dev: demo back end on https://localhost:$port (kill -USR1 $backend prints a new pairing code), its data in $demo_state"
"$binary" --resource-dir "$resources" --extra-ca-file "$ca_file" "$@"
