#!/usr/bin/env bash
# Writes the ABI baseline from a plain g++ build of the shared library with debug information
# (no sanitizer, which would add nothing to the API but is not what ships):
#   bash tools/abi-baseline.sh [BUILD_DIR]      (build-abi unless given; configured and built here)
# Renew it with every change of the API, additions included (see docs/api.md): the test
# LibraryAbi.MatchesTheBaseline fails on any difference from it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-abi}"
CC=gcc CXX=g++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=OFF -DZELMO_TESTS=OFF \
  -DZELMO_FUZZ=OFF -DZELMO_BENCH=OFF >/dev/null
cmake --build "$build" -j 6 --target zelmo_shared >/dev/null
library="$(find "$build/api" -name 'libzelmo.so.*.*.*' -type f | head -n 1)"
[ -n "$library" ] || { echo "no libzelmo.so in $build" >&2; exit 1; }
baseline="$(sed -n 's/^set(ZELMO_ABI_BASELINE \${CMAKE_SOURCE_DIR}\/\(.*\))$/\1/p' CMakeLists.txt)"
abidw --no-corpus-path --no-show-locs --no-comp-dir-path "$library" > "$baseline"
echo "wrote $baseline from $library"
