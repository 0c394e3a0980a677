#!/usr/bin/env bash
# Clones the checkout's committed state into a folder whose path is long and holds a blank and
# an umlaut (".../Projekt Grüße/..."), builds it there as tools/run-tests.sh builds build-test
# and runs its tests. A test that holds only where the checkout's path is short, plain ASCII or
# free of blanks fails here.
#
#   tools/deep-path-tests.sh [-j JOBS] [--length N] [--keep] [-- CTEST_ARGS]
#
#   -j, --jobs N     build jobs and tests run at once (default: the number of processors)
#   --length N       characters in the clone's path (default 200, at least 80)
#   --keep           leave the clone in place (its path is printed) instead of removing it
#   -- CTEST_ARGS    passed on to ctest, e.g. -- -E Package
#
# Exit status: 0 when every test passed, 1 when the build or a test failed, 2 for a wrong call.
# The last line says PASSED or FAILED. The clone lies in $TMPDIR (else /tmp) and is removed
# at the end, also after Ctrl+C or a signal, unless --keep is given.
set -euo pipefail

usage() { sed -n '7,12s/^# \{0,1\}//p' "$0"; }
fail_call() {
  echo "deep-path-tests: $1" >&2
  echo "Try 'tools/deep-path-tests.sh --help'." >&2
  exit 2
}

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
length=200
keep=0
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    -j | --jobs | --length)
      [ $# -ge 2 ] || fail_call "option '$1' needs a value"
      case "$1" in
        -j | --jobs) jobs="$2" ;;
        --length) length="$2" ;;
      esac
      shift 2 ;;
    -j?*) jobs="${1#-j}"; shift ;;
    --jobs=*) jobs="${1#*=}"; shift ;;
    --length=*) length="${1#*=}"; shift ;;
    --keep) keep=1; shift ;;
    --) shift; ctest_args=("$@"); break ;;
    *) fail_call "unknown argument '$1'" ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail_call "the number of jobs '$jobs' is not a positive number"
[[ "$length" =~ ^[1-9][0-9]*$ ]] && [ "$length" -ge 80 ] ||
  fail_call "the length '$length' is no number of at least 80"
git -C "$root" rev-parse --verify -q HEAD >/dev/null || fail_call "'$root' is no git checkout"

temp="${TMPDIR:-/tmp}"
case "$temp" in /*) ;; *) temp=/tmp ;; esac
# Lengths are counted in characters, so the umlauts count once.
chars() { printf '%s' "$1" | LC_ALL=C.UTF-8 wc -m; }

base="$(mktemp -d "$temp/zelmo-deep-XXXXXX")"
clone="$base"
on_exit() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ "$keep" -eq 1 ]; then
    echo "deep-path-tests: the clone stays in $clone"
  else
    rm -rf -- "$base"
  fi
  exit "$status"
}
trap on_exit EXIT
trap 'echo "deep-path-tests: stopped by a signal" >&2; exit 1' INT TERM HUP

# Folders of an ordinary kind (a blank, an umlaut, a dot, a hyphen) until the path has the
# length asked for; the last one takes up what is left.
clone="$base/Projekt Grüße"
n=1
while [ $(($(chars "$clone") + 17)) -lt "$length" ]; do
  clone="$clone/Ordner-$(printf '%02d' "$n").tief"
  n=$((n + 1))
done
rest=$((length - $(chars "$clone") - 1))
[ "$rest" -ge 1 ] || fail_call "a path of $length characters cannot start with $clone"
clone="$clone/$(printf 'z%.0s' $(seq 1 "$rest"))"
echo "deep-path-tests: cloning $(git -C "$root" rev-parse --short HEAD) into a path of $(chars "$clone") characters:"
echo "  $clone"
mkdir -p -- "$(dirname "$clone")"
git clone -q --no-hardlinks -- "$root" "$clone"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
log="$base/deep-path-tests.log"
status=0
{
  cmake -S "$clone" -B "$clone/build-test" -DCMAKE_BUILD_TYPE=Debug -DZELMO_SANITIZE=ON \
    -DZELMO_WERROR=ON >/dev/null &&
    cmake --build "$clone/build-test" -j "$jobs" >/dev/null
} > "$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
  echo "deep-path-tests: FAILED: the build in the deep path failed"
  exit 1
fi
ctest --test-dir "$clone/build-test" --output-on-failure -j "$jobs" --timeout 300 \
  "${ctest_args[@]}" 2>&1 | tee "$log" || status=$?
summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
echo
if [ "$status" -eq 0 ] && [ -n "$summary" ]; then
  echo "deep-path-tests: PASSED: $summary"
  exit 0
fi
echo "deep-path-tests: FAILED: ${summary:-ctest ended with status $status}"
exit 1
