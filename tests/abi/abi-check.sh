#!/usr/bin/env bash
# Compares the built shared library with the ABI baseline stored in the repository:
#   abi-check.sh LIBRARY BASELINE
# Fails when a function or variable of the baseline is gone or changed (in its type or in a
# type it reaches); additions are reported and pass. Ends with 77 (skipped) for a library
# built without debug information, which abidiff needs to see types.
set -uo pipefail
library="$1"
baseline="$2"
command -v abidiff >/dev/null || { echo "abidiff missing (Debian package abigail-tools)"; exit 1; }
if ! readelf -S "$library" | grep -q '\.debug_info'; then
  echo "skipped: $library has no debug information"
  exit 77
fi
report="$(abidiff "$baseline" "$library")"
status=$?
printf '%s\n' "$report"
# Bits of abidiff's status: 1 an error, 2 a wrong call; 4 and 8 say there were changes.
if (( status & 3 )); then
  echo "abidiff failed with status $status"
  exit 1
fi
# The summaries count removed, changed and added functions, variables and symbols.
broken=$(printf '%s\n' "$report" | grep -E 'changes summary:' |
  grep -Eo '[0-9]+ (Removed|Changed)' | awk '{ n += $1 } END { print n + 0 }')
if (( broken > 0 )); then
  echo "incompatible with the baseline $baseline: $broken removed or changed"
  echo "(a new major version renews the baseline, see README.md)"
  exit 1
fi
if (( status & 4 )); then echo "compatible additions to the baseline (reported above)"; fi
echo "ABI matches the baseline"
