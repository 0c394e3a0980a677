#!/usr/bin/env bash
# Writes the ABI baseline of the shared library of a g++ build with debug information:
#   bash tools/abi-baseline.sh [BUILD_DIR]      (build-test unless given)
# Only for a new major version (see README.md): within one, the baseline stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
library="$(find "$build" -name 'libzelmo.so.*.*.*' -type f | head -n 1)"
[ -n "$library" ] || { echo "no libzelmo.so in $build" >&2; exit 1; }
baseline="$(sed -n 's/^set(ZELMO_ABI_BASELINE \${CMAKE_SOURCE_DIR}\/\(.*\))$/\1/p' CMakeLists.txt)"
abidw --no-corpus-path --no-show-locs --no-comp-dir-path "$library" > "$baseline"
echo "wrote $baseline from $library"
