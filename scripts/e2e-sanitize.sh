#!/usr/bin/env bash
# The end-to-end suite against the app built with AddressSanitizer and UndefinedBehaviorSanitizer, in a build
# directory of its own (E2E_SANITIZE_DIR, default build/e2e-asan). The web layer, the remotes and the copy of the
# web layer without its chunks come from `make e2e-build`'s prerequisites; the Makefile builds them first.
# Every sanitizer report of the app is kept in E2E_SANITIZE_DIR/reports; any report fails the run, as does a failed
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

build=$(realpath "$DIR")
reports=$build/reports
rm -rf "$reports" && mkdir -p "$reports"
# GLib, GTK and WebKit keep per-process caches for the process's life, so leaks are not reported.
# AddressSanitizer writes its report to a file per process. GCC's UndefinedBehaviorSanitizer runtime, a library of
# its own beside AddressSanitizer's, ignores log_path and writes to standard error, which the tests keep only while
# they run: SHELL_E2E_STDERR_DIR has the test support copy every child's standard error (the app's passes through
# WebKitWebDriver's) to a file per process.
export ASAN_OPTIONS="detect_leaks=0:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1"
export SHELL_E2E_STDERR_DIR=$reports

# The instrumented app runs two to three times slower: a test's and a hook's own time limit grows with it.
status=0
SHELL_E2E_BINARY=$build/app/brenko-pdv xvfb-run -a -s "-screen 0 1600x1000x24" \
  dbus-run-session -- npx vitest run --root e2e --testTimeout=180000 --hookTimeout=180000 "$@" || status=$?

pattern='runtime error:|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer)'
found=$( (find "$reports" -name 'asan.*' -type f; grep -rlE "$pattern" "$reports" --exclude='asan.*' || true) | sort)
if [[ -n $found ]]; then
  for file in $found; do
    echo "== $file" >&2
    grep -E -A40 "$pattern" "$file" >&2 || true
  done
  echo "e2e under sanitizers: $(wc -l <<<"$found") process(es) reported, see $reports" >&2
  exit 1
fi
[[ $status -eq 0 ]] || { echo "e2e under sanitizers: tests failed, no sanitizer report" >&2; exit "$status"; }
echo "e2e under sanitizers: passed, no report"
