#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is formatted as .clang-format says; prints the
# files that are not and exits 1 for them. Usage: check-format.sh [SOURCE_DIR]
set -euo pipefail
top=${1:-$(dirname "$0")/..}
cd "$top"
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check-format: $format not found (Debian: clang-format)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.c' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \
                            \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print)
fi
# One clang-format per batch of files, as many at once as there are cores; a file that differs
# is named in its batch's warnings. A batch that fails without naming a file fails the check too.
status=0
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 25 -P "$(nproc)" "$format" --dry-run -Werror 2>&1 >/dev/null) || status=$?
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  printf 'check-format: %s failed:\n%s\n' "$format" "$report" >&2
  exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted as .clang-format says (clang-format -i FILE mends it):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
