#!/usr/bin/env bash
# Builds the libFuzzer configuration in build/fuzz and runs the URL/validation
# fuzzer for SECONDS (default 60) on one core. New inputs go to a scratch corpus;
# to fold them into the kept one (edges only, which keeps it small):
#   mkdir m && url_validation_fuzzer -merge=1 -use_counters=0 m src-desktop/fuzz/corpus build/fuzz/corpus-new
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CC=clang-14 CXX=clang++-14 cmake -S src-desktop -B build/fuzz \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_BUILD_FUZZERS=ON -DSHELL_BUILD_TESTS=OFF -DSHELL_DEBIAN_BUILD_FLAGS=OFF >/dev/null
cmake --build build/fuzz -j2 --target url_validation_fuzzer

mkdir -p build/fuzz/corpus-new build/fuzz/artifacts
build/fuzz/fuzz/url_validation_fuzzer \
  -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/artifacts/ \
  build/fuzz/corpus-new src-desktop/fuzz/corpus
