#!/usr/bin/env bash
# Runs the benchmarks against an end-to-end build. Usage: bench/run.sh APP_BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$1
out="$here/../build/bench-tools"
mkdir -p "$out"
cc -O2 -o "$out/bare_webkit_window" "$here/baseline/bare_webkit_window.c" $(pkg-config --cflags --libs webkit2gtk-4.1)
xvfb-run -a -s "-screen 0 1600x1000x24" node "$here/startup.mjs" "$app" "$out/bare_webkit_window" "${BENCH_RUNS:-10}"
