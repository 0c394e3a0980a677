#!/usr/bin/env bash
# Set-up, a sanitizer build and every test with g++, then a sanitizer build of every target with
# clang and the tests of the library, its API and the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON -DZELMO_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300

# clang 14 builds every target too (editor, demo, benchmarks; the fuzz targets the g++ build
# above built with clang already, in build-test/fuzz) and runs the tests of what applications
# build on: the library, its API and the command-line tool (parameterised cases carry a prefix/).
CC=clang CXX=clang++ cmake -S . -B build-test-clang -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON \
  -DZELMO_WERROR=ON -DZELMO_FUZZ=OFF >/dev/null
cmake --build build-test-clang -j "$jobs"
ctest --test-dir build-test-clang --output-on-failure -j "$jobs" --timeout 300 \
  -R '^([A-Za-z]+/)?(Library|Cli)'

# ThreadSanitizer: the library and its thread tests once more, built as a small tree of their
# own (ThreadSanitizer cannot be combined with AddressSanitizer).
cmake -S . -B build-test-tsan -DCMAKE_BUILD_TYPE=Debug -DZELMO_WERROR=ON -DZELMO_FUZZ=OFF -DZELMO_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-test-tsan -j "$jobs" --target zelmo_api_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-test-tsan --output-on-failure --timeout 300 \
  -R '^LibraryApiThreads\.'
