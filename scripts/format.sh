#!/usr/bin/env bash
# Reformats every C++ source in place with the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- 'src-desktop/*.cpp' 'src-desktop/*.hpp' 'src-desktop/*.h' 'bench/*.cpp' 'bench/*.hpp' 'bench/*.c' \
  ':!src-desktop/fuzz/corpus/*' | xargs -0 -r clang-format -i
