#!/usr/bin/env bash
# The host's unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer in a build directory of their
# own (SANITIZE_DIR, default build/sanitize). Only the test executables are built, without optimisation and with
# line tables only: compiling is most of the cost, and ccache keeps repeated runs short.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
SANITIZE_DIR=${SANITIZE_DIR:-build/sanitize}

cmake -S src-desktop -B "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DSHELL_SANITIZE=ON -DSHELL_DEBIAN_BUILD_FLAGS=OFF -DSHELL_BUILD_TESTS=ON -DSHELL_DEV_BUILD=ON \
  -DSHELL_PROD_DOMAIN_SUFFIX=localhost -DSHELL_STAGING_DOMAIN_SUFFIX=localhost >/dev/null
cmake --build "$SANITIZE_DIR" -j"$JOBS" --target shell_unit_tests
# GLib, GTK and WebKit keep per-process caches for the process's life: leaks are left to the unit tests' own
# bounds, every other finding fails its test.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$SANITIZE_DIR"
# Under a display the GTK and WebKit tests run too (a web view freed before a plugin, above all).
if [[ -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j"$JOBS"
else
  ctest --output-on-failure -j"$JOBS"
fi
