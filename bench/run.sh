#!/usr/bin/env bash
# Runs the benchmarks against an end-to-end build; they print figures and keep
# them in build/bench-results.
#
#   bench/run.sh APP_BINARY [PART...]
#
# Parts (default: all, in this order):
#   startup        start-up of the app vs a bare WebKitGTK window (startup.mjs)
#   startup-pixels first drawn pixels and a till ready for the first scan (paired warm
#                  start, back end up and down) vs a bare WebKitGTK window and a
#                  Chromium app window, read off the screen (startup-pixels.mjs)
#   paired-start   paired warm start to "BOOT OK (paired)", back end up and down,
#                  vs an unpaired start to the pairing screen (paired-start.mjs)
#   native         Google Benchmarks of build/bench: URL parse + cache key, vault,
#                  SQL service vs SQLite, mfeproxy disk fallback vs plain read,
#                  and `cat` of a 1 MiB file (hyperfine)
#   mfeproxy-load  200 concurrent mfeproxy requests from the page vs direct curl
#   bodies-in-flight  host peak memory with 60 aborted 20 MiB module answers vs its byte budget
#   module-downloads  module bytes of a warm start (boot, login, prefetch, till) vs a cold one
#   bridges        SQL and fetch bridges from the page vs the same work in C++
#   sql-batch      1,000 inserts as one sql.batch call and a small select from the
#                  page vs native SQLite; BENCH_COMPARE_APP is measured as "before"
#   outbox         enqueue latency (durable) from the page vs a native durable insert, and
#                  delivery of 1,000 sales queued during an outage (outbox.bench-run.ts)
#   scanner-burst  200 barcodes typed at 2 ms a key into the till mid-sale: every digit lands,
#                  Enter to its line drawn, median and p99 (scanner-burst.bench-run.ts)
#   hostile        hung module and fetch requests, a 50 MB SQL blob, an endless query
#   silent-network a module with a disk copy while the back end is silent or
#                  packets are dropped (silent-network.bench-run.ts)
#   heartbeat-fleet 1,000 terminals of the shell's heartbeat loop under a fake
#                  clock against one device service: bursts after a common
#                  start, 503 with Retry-After, recovery (no app needed)
#
# BENCH_RUNS (start-up runs), BENCH_ROUNDS, BENCH_CALLS, BENCH_MFE_BODY_KIB tune
# the sizes; BENCH_BUILD_DIR (default build/bench) is where the C++ benchmarks
# are built; BENCH_COMPARE_APP names a second app build that the start-up parts
# measure in the same runs (before and after a change).
#
# Each part's output is kept in build/bench-results/PART.log; at the end one
# table lists every goal line (`RATIO <name> <value> goal <goal>`, see
# bench/README.md) of the parts that ran. A part that fails does not stop the
# others; the run then ends with a non-zero status.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
app=$(realpath "$1")
shift
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(startup startup-pixels paired-start native mfeproxy-load bodies-in-flight module-downloads bridges sql-batch outbox scanner-burst hostile silent-network heartbeat-fleet)
out="$root/build/bench-tools"
results="$root/build/bench-results"
build="${BENCH_BUILD_DIR:-$root/build/bench}"
mkdir -p "$out" "$results"

native_targets=(url_key_bench vault_bench sql_bench mfe_fallback_bench fetch_bench)

build_native() {
  cmake -S "$root/src-desktop" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSHELL_BUILD_BENCHMARKS=ON \
    -DSHELL_BUILD_TESTS=OFF -DSHELL_WEB_DIST="$root/apps/shells/shell-desktop/dist" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${native_targets[@]}" >&2
}

# Runs a page-driven benchmark (bench/NAME.bench-run.ts) against the app.
page_bench() {
  SHELL_E2E_BINARY="$app" BENCH_BUILD_DIR="$build" xvfb-run -a -s "-screen 0 1600x1000x24" \
    dbus-run-session -- npx vitest run --root "$here" "$1"
}

build_bare() {
  cc -O2 -o "$out/bare_webkit_window" "$here/baseline/bare_webkit_window.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
}

run_startup() {
  build_bare &&
    xvfb-run -a -s "-screen 0 1600x1000x24" node "$here/startup.mjs" "$app" "$out/bare_webkit_window" "${BENCH_RUNS:-10}"
}

# The screen is the windows' own size: the pixel watcher takes all of it.
run_startup_pixels() {
  build_bare &&
    xvfb-run -a -s "-screen 0 1280x800x24" node "$here/startup-pixels.mjs" "$app" "$out/bare_webkit_window" "${BENCH_RUNS:-9}"
}

run_native() {
  build_native
  local gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
  for name in url_key vault sql mfe_fallback; do
    echo "== ${name}_bench (load $(cut -d' ' -f1-3 /proc/loadavg))"
    "$build/bench/${name}_bench" "${gbench[@]}" --benchmark_out="$results/$name.json"
  done
  # A plain `cat` of a 1 MiB file, process start included.
  local scratch
  scratch=$(mktemp -d)
  head -c 1048576 /dev/urandom >"$scratch/body"
  echo "== cat of a 1 MiB file (load $(cut -d' ' -f1-3 /proc/loadavg))"
  hyperfine -N --warmup 50 --runs 500 --export-json "$results/cat-1mib.json" "cat $scratch/body"
  rm -rf "$scratch"
  node "$here/fallback-ratios.mjs" "$results/mfe_fallback.json" "$results/cat-1mib.json"
}

# Runs where `set -e` does not apply (the loop below goes on after a failed
# part): steps that need the one before are chained with &&.
run_part() {
  case "$1" in
    startup) run_startup ;;
    startup-pixels) run_startup_pixels ;;
    paired-start)
      xvfb-run -a -s "-screen 0 1600x1000x24" node "$here/paired-start.mjs" "$app" "${BENCH_RUNS:-10}"
      ;;
    native) run_native ;;
    mfeproxy-load) page_bench mfeproxy-load ;;
    bodies-in-flight) page_bench bodies-in-flight ;;
    module-downloads) page_bench module-downloads ;;
    hostile) page_bench hostile-servers ;;
    silent-network) page_bench silent-network ;;
    scanner-burst) page_bench scanner-burst ;;
    heartbeat-fleet) npx vitest run --root "$here" heartbeat-fleet ;;
    bridges)
      build_native && page_bench bridges
      ;;
    sql-batch)
      build_native && page_bench sql-batch
      ;;
    outbox)
      build_native && page_bench outbox
      ;;
    *)
      echo "unknown part: $1 (startup, startup-pixels, paired-start, native, mfeproxy-load, bodies-in-flight, module-downloads, bridges, sql-batch, outbox, scanner-burst, hostile, silent-network, heartbeat-fleet)" >&2
      return 2
      ;;
  esac
}

logs=()
failed=()
for part in "${parts[@]}"; do
  log="$results/$part.log"
  echo "== $part (load $(cut -d' ' -f1-3 /proc/loadavg))"
  status=0
  run_part "$part" 2>&1 | tee "$log" || status=$?
  logs+=("$log")
  [ "$status" -eq 0 ] || failed+=(--failed "$part:$status")
done
node "$here/summary.mjs" "${logs[@]}" "${failed[@]}"
[ ${#failed[@]} -eq 0 ]
