#!/usr/bin/env bash
# The build's rules, each failing the run: TypeScript types, ESLint, web and host layer boundaries,
# C++ format and clang-tidy. BUILD_DIR names a configured host build (for its compile database);
# clang-tidy is skipped, with a notice, when there is none.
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

step "tsc -b" npx tsc -b
step "eslint" npx eslint --max-warnings=0 --cache --cache-location "$BUILD_DIR/../eslint-cache" .
step "web boundaries" node scripts/check-web-boundaries.mjs
step "host layers" bash scripts/check-host-layers.sh
step "clang-format" clang_format_check
[[ ${SKIP_CLANG_TIDY:-} == 1 ]] || step "clang-tidy" clang_tidy_check
