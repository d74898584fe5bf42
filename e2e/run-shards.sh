#!/usr/bin/env bash
# Runs the end-to-end files as one Vitest run, or with E2E_SHARDS=N as N shards side by side: much of a file's time
# is the app waiting on its own timers, so shards can share two cores. Each shard has a network namespace of its own
# (the demo back end listens on the fixed port 8443), its own X server and its own session bus; CUPS is reached
# through its socket file, which a network namespace does not hide. Where namespaces cannot be made (not root) the
# files run as one run. One run is the default: on a machine already loaded, two shards made multi-launch tests miss
# their waits. Further arguments go to Vitest.
#
#   bash e2e/run-shards.sh <executable> [vitest arguments…]
set -uo pipefail
cd "$(dirname "$0")/.."

binary=${1:?usage: run-shards.sh <executable> [vitest arguments…]}
shift
shards=${E2E_SHARDS:-1}
screen=(-s "-screen 0 1600x1000x24")
export SHELL_E2E_BINARY=$binary

if [ "$shards" -le 1 ] || ! unshare -n true 2>/dev/null; then
  exec xvfb-run -a "${screen[@]}" dbus-run-session -- npx vitest run --root e2e "$@"
fi

started=$(date +%s)
pids=()
for shard in $(seq 1 "$shards"); do
  # Display numbers apart per shard, so that two shards never pick the same free one at the same moment.
  (
    unshare -n bash -c 'ip link set lo up && exec "$@"' shard \
      xvfb-run -a -n $((100 * shard)) "${screen[@]}" dbus-run-session -- \
      npx vitest run --root e2e --shard="$shard/$shards" --passWithNoTests "$@" 2>&1 |
      sed -u "s|^|[e2e $shard/$shards] |"
  ) &
  pids+=($!)
done

status=0
for shard in $(seq 1 "$shards"); do
  if wait "${pids[$((shard - 1))]}"; then
    echo "[e2e $shard/$shards] passed ($(($(date +%s) - started)) s from the start)"
  else
    echo "[e2e $shard/$shards] FAILED ($(($(date +%s) - started)) s from the start)"
    status=1
  fi
done
exit $status
