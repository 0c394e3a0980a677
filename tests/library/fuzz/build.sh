#!/usr/bin/env bash
# Builds the API fuzzer with clang's libFuzzer and AddressSanitizer, apart from the normal
# build, and runs it for a while over a corpus seeded with the golden containers and with the
# inputs in seeds/ (each one broke a rule once). A failing input is kept in the output folder.
#   tests/library/fuzz/build.sh [seconds]
# FUZZ_SEED fixes libFuzzer's seed, so that a short run in the test command takes the same
# road each time.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
out="${FUZZ_OUT:-$root/build-fuzz-api}"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DZELMO_KEY_BYTE=165 -I"$root" -I"$root/platform" -I"$root/library" -I"$root/library/include" \
  "$root"/tests/library/fuzz/api_fuzz.cpp \
  "$root"/library/api/*.cpp "$root"/library/*.cpp "$root"/platform/dos/*.cpp \
  -o "$out/api_fuzz"
cp "$root"/tests/data/plain/GOLD.DAT "$out/corpus/plain-gold"
cp "$root"/tests/data/key/GOLD.DAT "$out/corpus/key-gold"
cp "$root"/tests/library/fuzz/seeds/* "$out/corpus/"
work="$(mktemp -d /tmp/ZAFUZZ.XXXXXX)"
trap 'rm -rf "$work"' EXIT
ZELMO_FUZZ_DIR="$work" "$out/api_fuzz" -max_total_time="${1:-60}" -max_len=4096 -artifact_prefix="$out/" \
  ${FUZZ_SEED:+-seed="$FUZZ_SEED"} "$out/corpus"
