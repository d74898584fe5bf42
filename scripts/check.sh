#!/usr/bin/env bash
# The build's rules, each failing the run: TypeScript types, ESLint, web and host layer boundaries,
# C++ format, clang-tidy, and the host's unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# BUILD_DIR names a configured host build (for its compile database); clang-tidy is skipped, with a notice,
# when there is none. The sanitizer build (SANITIZE_DIR, scripts/sanitize-test.sh) compiles while the other
# rules run, since those use one core each; SKIP_SANITIZE=1 leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
BUILD_DIR=${BUILD_DIR:-build/e2e}

step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  echo "== $name: passed in $((SECONDS - start)) s"
}

cxx_sources() {
  git ls-files -z -- 'src-desktop/*.cpp' 'src-desktop/*.hpp' 'src-desktop/*.h' 'bench/*.cpp' 'bench/*.hpp' 'bench/*.c' \
    ':!src-desktop/fuzz/corpus/*'
}

clang_format_check() {
  if ! cxx_sources | xargs -0 -r -n 20 -P "$JOBS" clang-format --dry-run -Werror; then
    echo "clang-format: the files above differ from .clang-format; run scripts/format.sh" >&2
    return 1
  fi
}

clang_tidy_check() {
  if [[ ! -f $BUILD_DIR/compile_commands.json ]]; then
    echo "clang-tidy: no compile database in $BUILD_DIR; configure the host first (make e2e-build)"
    return 0
  fi
  # Only units changed since they last passed run (see the script); headers follow their includers.
  node scripts/clang-tidy-cached.mjs "$BUILD_DIR" "$JOBS"
}

sanitize_log=
if [[ ${SKIP_SANITIZE:-} != 1 ]]; then
  sanitize_log=$(mktemp)
  sanitize_start=$SECONDS
  # A process group of its own, so that a failing rule can stop the whole build.
  JOBS=$JOBS SANITIZE_DIR=${SANITIZE_DIR:-build/sanitize} setsid nice -n 5 bash scripts/sanitize-test.sh \
    >"$sanitize_log" 2>&1 &
  sanitize_pid=$!
fi

sanitize_result() {
  local status=0
  wait "$sanitize_pid" || status=$?
  echo "== sanitizers (unit tests under ASan and UBSan)"
  if [[ $status -ne 0 ]]; then
    cat "$sanitize_log"
  else
    grep -E "tests passed|Total Test time" "$sanitize_log" || true
  fi
  rm -f "$sanitize_log"
  sanitize_log=
  [[ $status -eq 0 ]] || { echo "== sanitizers: failed" >&2; return 1; }
  echo "== sanitizers: passed in $((SECONDS - sanitize_start)) s"
}
# A rule that fails stops the run; the sanitizer build does not outlive it.
trap '[[ -z $sanitize_log ]] || { kill -- "-$sanitize_pid" 2>/dev/null; rm -f "$sanitize_log"; }' EXIT

step "tsc -b" npx tsc -b
step "demo declarations" node scripts/demo-declarations.mjs --check
step "eslint" npx eslint --max-warnings=0 --cache --cache-location "$BUILD_DIR/../eslint-cache" .
step "web boundaries" node scripts/check-web-boundaries.mjs
step "host layers" bash scripts/check-host-layers.sh
step "clang-format" clang_format_check
[[ ${SKIP_CLANG_TIDY:-} == 1 ]] || step "clang-tidy" clang_tidy_check
[[ -z $sanitize_log ]] || sanitize_result
