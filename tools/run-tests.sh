#!/usr/bin/env bash
# Set-up, a sanitizer build and every test with g++, then a sanitizer build with clang of the
# library, the command-line tool and their tests, and those tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON -DZELMO_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 300

# clang 14: what applications build on (the library, its API and the command-line tool).
CC=clang CXX=clang++ cmake -S . -B build-test-clang -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON \
  -DZELMO_WERROR=ON -DZELMO_FUZZ=OFF -DZELMO_BENCH=OFF >/dev/null
cmake --build build-test-clang -j "$jobs" --target zelmo zelmo_shared zelmo_static zelmo_api_tests \
  zelmo_library_tests zelmo_cli_tests zelmo_cli_progress_tests
ctest --test-dir build-test-clang --output-on-failure -j "$jobs" --timeout 300 -R '^(Library|Cli)'

# ThreadSanitizer: the library and its thread tests once more, built as a small tree of their
# own (ThreadSanitizer cannot be combined with AddressSanitizer).
cmake -S . -B build-test-tsan -DCMAKE_BUILD_TYPE=Debug -DZELMO_WERROR=ON -DZELMO_FUZZ=OFF -DZELMO_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-test-tsan -j "$jobs" --target zelmo_api_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-test-tsan --output-on-failure --timeout 300 \
  -R '^LibraryApiThreads\.'
