#!/usr/bin/env bash
# Builds the script reader fuzzer with clang's libFuzzer and AddressSanitizer, apart from the
# normal build, and runs it for a while over a corpus seeded with written scripts.
#   tests/editor/script/fuzz/build.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../../.." && pwd)"
out="${FUZZ_OUT:-$root/build-fuzz-script}"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" -I"$root/platform" \
  "$root"/tests/editor/script/fuzz/script_reader_fuzzer.cpp \
  "$root"/editor/script/*.cpp "$root"/library/utility.cpp "$root"/library/error_report.cpp \
  "$root"/platform/dos/*.cpp \
  -o "$out/script_reader_fuzzer"
cp "$root"/tests/editor/script/fuzz/seeds/* "$out/corpus/"
work="$(mktemp -d /tmp/ZSFUZZ.XXXXXX)"
trap 'rm -rf "$work"' EXIT
ZELMO_FUZZ_DIR="$work" "$out/script_reader_fuzzer" -max_total_time="${1:-60}" -max_len=8192 "$out/corpus"
