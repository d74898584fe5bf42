#!/usr/bin/env bash
# The end-to-end suite against the app built with AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# directory of its own (E2E_SANITIZE_DIR, default build/e2e-asan). The web layer, the remotes and the copy of the
# web layer without its chunks come from `make e2e-build`'s prerequisites; the Makefile builds them first.
# Every sanitizer report of the app lands in E2E_SANITIZE_DIR/reports; any report fails the run, as does a failed
# test. Arguments go to Vitest (e.g. tests/till.e2e.ts to run one file).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
DIR=${E2E_SANITIZE_DIR:-build/e2e-asan}
WEB_DIST=${WEB_DIST:-apps/shells/shell-desktop/dist}
WEB_BROKEN_ENTRY=${WEB_BROKEN_ENTRY:-build/web-broken-entry}

# Unoptimised with line tables only, like the unit tests' sanitizer build (scripts/sanitize-test.sh): the two
# share ccache entries, and the app's own code is a small part of its run time beside GTK and WebKit.
cmake -S src-desktop -B "$DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DSHELL_SANITIZE=ON -DSHELL_BUILD_TESTS=ON -DSHELL_DEV_BUILD=ON \
  -DSHELL_PROD_DOMAIN_SUFFIX=localhost -DSHELL_STAGING_DOMAIN_SUFFIX=localhost \
  -DSHELL_WEB_DIST="$(realpath "$WEB_DIST")" -DSHELL_WEB_DIST_BROKEN_ENTRY="$(realpath "$WEB_BROKEN_ENTRY")" >/dev/null
cmake --build "$DIR" -j"$JOBS" --target brenko-pdv brenko-pdv-broken-entry

reports=$(realpath "$DIR")/reports
rm -rf "$reports" && mkdir -p "$reports"
# GLib, GTK and WebKit keep per-process caches for the process's life, so leaks are not reported. A report goes
# to a file per process (the tests keep the app's standard error only while it runs) and stops that process.
export ASAN_OPTIONS="detect_leaks=0:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan"
status=0
SHELL_E2E_BINARY=$(realpath "$DIR")/app/brenko-pdv xvfb-run -a -s "-screen 0 1600x1000x24" \
  dbus-run-session -- npx vitest run --root e2e "$@" || status=$?

found=$(find "$reports" -type f | sort)
if [[ -n $found ]]; then
  for file in $found; do
    echo "== $file" >&2
    cat "$file" >&2
  done
  echo "e2e under sanitizers: $(wc -l <<<"$found") report file(s) in $reports" >&2
  exit 1
fi
[[ $status -eq 0 ]] || { echo "e2e under sanitizers: tests failed, no sanitizer report" >&2; exit "$status"; }
echo "e2e under sanitizers: passed, no report"
