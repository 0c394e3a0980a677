#!/usr/bin/env bash
# Compares the built shared library with the ABI baseline stored in the repository:
#   abi-check.sh LIBRARY BASELINE
# Fails on any difference abidiff reports, the ones it calls harmless included: a function, variable or symbol gone, changed (in
# its type or in a type it reaches) or added. An addition fails too, so that the baseline
# always describes the whole ABI and a later change of an added call is compared as well;
# tools/abi-baseline.sh renews it. Ends with 77 (skipped) for a library built without debug
# information, which abidiff needs to see types.
set -uo pipefail
library="$1"
baseline="$2"
command -v abidiff >/dev/null || { echo "abidiff missing (Debian package abigail-tools)"; exit 1; }
if ! readelf -S "$library" | grep -q '\.debug_info'; then
  echo "skipped: $library has no debug information"
  exit 77
fi
# internal-types.suppr names the one type the headers only declare (its layout is not the ABI).
report="$(abidiff --harmless --suppressions "$(dirname "$0")/internal-types.suppr" "$baseline" "$library")"
status=$?
printf '%s\n' "$report"
# Bits of abidiff's status: 1 an error, 2 a wrong call; 4 a change, 8 an incompatible one.
if (( status & 3 )); then
  echo "abidiff failed with status $status"
  exit 1
fi
if (( status != 0 )); then
  echo "the ABI differs from the baseline $baseline (abidiff status $status)"
  echo "(renew it with tools/abi-baseline.sh when the change is meant, see docs/api.md)"
  exit 1
fi
echo "ABI matches the baseline"
