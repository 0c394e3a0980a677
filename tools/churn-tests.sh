#!/usr/bin/env bash
# Runs the test set of an existing build tree while other processes create, rename and remove
# files and folders as fast as they can in the shared temporary folder ($TMPDIR, else /tmp),
# in the folder that holds the build tree and in the folders the tests run in. A test that
# reads something of a folder it does not own fails here where it would fail one day beside
# other work.
#
#   tools/churn-tests.sh [-B BUILD_DIR] [-j JOBS] [--limit SECONDS] [--churn DIR]... [-- CTEST_ARGS]
#
#   -B, --build-dir DIR  the build tree to test (default: $ZELMO_BUILD_DIR, else build-test, as
#                        tools/run-tests.sh makes it)
#   -j, --jobs N         tests run at once (default: the number of processors)
#   --limit SECONDS      the churn stops after this long even if the tests go on (default 3600)
#   --churn DIR          churn this folder as well (may be given more than once)
#   -- CTEST_ARGS        passed on to ctest, e.g. -- -R Dos
#
# Exit status: 0 when every test passed, 1 when a test failed or the churn could not run,
# 2 for a wrong call. Nothing of the churn is left behind, also after Ctrl+C or a signal.
set -euo pipefail

usage() { sed -n '8,15s/^# \{0,1\}//p' "$0"; }
fail_call() {
  echo "churn-tests: $1" >&2
  echo "Try 'tools/churn-tests.sh --help'." >&2
  exit 2
}

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZELMO_BUILD_DIR:-build-test}"
jobs="$(nproc)"
limit=3600
extra=()
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    -B | --build-dir | -j | --jobs | --limit | --churn)
      [ $# -ge 2 ] || fail_call "option '$1' needs a value"
      case "$1" in
        -B | --build-dir) build="$2" ;;
        -j | --jobs) jobs="$2" ;;
        --limit) limit="$2" ;;
        --churn) extra+=("$2") ;;
      esac
      shift 2 ;;
    --build-dir=*) build="${1#*=}"; shift ;;
    -B?*) build="${1#-B}"; shift ;;
    -j?*) jobs="${1#-j}"; shift ;;
    --jobs=*) jobs="${1#*=}"; shift ;;
    --limit=*) limit="${1#*=}"; shift ;;
    --churn=*) extra+=("${1#*=}"); shift ;;
    --) shift; ctest_args=("$@"); break ;;
    *) fail_call "unknown argument '$1'" ;;
  esac
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || fail_call "the number of jobs '$jobs' is not a positive number"
[[ "$limit" =~ ^[1-9][0-9]*$ ]] || fail_call "the limit '$limit' is not a positive number of seconds"
# A relative build folder is taken from the checkout, as tools/run-tests.sh names it.
case "$build" in /*) ;; *) build="$root/$build" ;; esac
[ -f "$build/CTestTestfile.cmake" ] ||
  fail_call "'$build' is no build tree with tests (build it first, e.g. with tools/run-tests.sh)"
build="$(cd "$build" && pwd)"

temp="${TMPDIR:-/tmp}"
case "$temp" in /*) ;; *) temp=/tmp ;; esac
# The temporary folder, the folder above the build tree (the tests read the checkout's data
# from there) and every folder ctest starts tests in.
folders=("$temp" "$(dirname "$build")")
while IFS= read -r dir; do folders+=("$dir"); done < <(find "$build" -name CTestTestfile.cmake -printf '%h\n' | sort)
for dir in "${extra[@]}"; do
  [ -d "$dir" ] || fail_call "'$dir' is no folder"
  folders+=("$(cd "$dir" && pwd)")
done

# Valid DOS names, so that a listing through the DOS view sees them as well as a host listing.
tag="ZC$(printf '%06d' $(($$ % 1000000)))"
for dir in "${folders[@]}"; do
  [ -w "$dir" ] || { echo "churn-tests: cannot write to $dir" >&2; exit 1; }
  for kind in F R D; do
    for i in 0 1 2 3 4 5 6 7; do
      if [ -e "$dir/$tag.$kind$i" ]; then
        echo "churn-tests: $dir/$tag.$kind$i exists already; run again" >&2
        exit 1
      fi
    done
  done
done

work="$(mktemp -d "$temp/zelmo-churn-XXXXXX")"
log="$build/Testing/churn-tests.log"
mkdir -p "$build/Testing"
churners=()
ctest_pid=""
tail_pid=""

remove_churn() {
  local dir kind i
  for dir in "${folders[@]}"; do
    for kind in F R; do
      for i in 0 1 2 3 4 5 6 7; do rm -f -- "$dir/$tag.$kind$i"; done
    done
    for i in 0 1 2 3 4 5 6 7; do rmdir -- "$dir/$tag.D$i" 2>/dev/null || true; done
  done
}
stop_all() {
  local pid
  for pid in "${churners[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${churners[@]}"; do wait "$pid" 2>/dev/null || true; done
  churners=()
  remove_churn
}
on_exit() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$ctest_pid" ] && kill -0 "$ctest_pid" 2>/dev/null; then
    # ctest runs in a process group of its own: end it with the tests it started.
    kill -TERM -- "-$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
  fi
  [ -n "$tail_pid" ] && { kill "$tail_pid" 2>/dev/null || true; wait "$tail_pid" 2>/dev/null || true; }
  stop_all
  rm -rf -- "$work"
  exit "$status"
}
trap on_exit EXIT
trap 'echo "churn-tests: stopped by a signal" >&2; exit 1' INT TERM HUP

# One churner creates a file, a folder, renames the file and removes both, over and over, in
# each of its folders; it counts what it did and ends at the limit or on SIGTERM.
churn() {
  local count_file="$1"
  shift
  # exec: the churner's own id is the one stopped on exit.
  exec perl -e '
    my ($deadline, $tag, @dirs) = @ARGV;
    my ($run, $ops) = (1, 0);
    $SIG{TERM} = $SIG{INT} = $SIG{HUP} = sub { $run = 0 };
    while ($run && time < $deadline) {
      for my $dir (@dirs) {
        for my $i (0 .. 7) {
          my ($f, $r, $d) = ("$dir/$tag.F$i", "$dir/$tag.R$i", "$dir/$tag.D$i");
          if (open(my $h, ">", $f)) { close $h; $ops++ }
          $ops++ if mkdir $d;
          $ops++ if rename $f, $r;
          $ops++ if unlink $r;
          $ops++ if rmdir $d;
        }
      }
    }
    for my $dir (@dirs) {
      for my $i (0 .. 7) {
        unlink "$dir/$tag.F$i", "$dir/$tag.R$i";
        rmdir "$dir/$tag.D$i";
      }
    }
    print "$ops\n";
  ' "$(($(date +%s) + limit))" "$tag" "$@" > "$count_file"
}

start=$(date +%s)
# The shared temporary folder gets a churner of its own; the others share one.
churn "$work/ops.temp" "$temp" &
churners+=($!)
churn "$work/ops.build" "${folders[@]:1}" &
churners+=($!)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
echo "churn-tests: testing $build with $jobs jobs; churning ${#folders[@]} folders, $temp among them"
set -m
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "${ctest_args[@]}" > "$log" 2>&1 &
ctest_pid=$!
set +m
tail -n +1 -f --pid="$ctest_pid" "$log" &
tail_pid=$!
ctest_status=0
wait "$ctest_pid" || ctest_status=$?
ctest_pid=""
wait "$tail_pid" 2>/dev/null || true
tail_pid=""
ended=$(date +%s)

alive=0
for pid in "${churners[@]}"; do kill -0 "$pid" 2>/dev/null && alive=$((alive + 1)); done
stop_all
ops=0
for f in "$work/ops.temp" "$work/ops.build"; do
  n="$(cat "$f" 2>/dev/null || true)"
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "churn-tests: a churner did not report (see above)" >&2; exit 1; }
  ops=$((ops + n))
done
[ "$ops" -gt 0 ] || { echo "churn-tests: the churn changed nothing, so it proves nothing" >&2; exit 1; }

summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
failed_list="$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed '1d' | grep -E '^[[:space:]]+[0-9]+ - ' || true)"
echo
if [ "$alive" -lt 2 ]; then
  echo "churn-tests: note: the churn stopped at the limit of $limit s, before the tests ended"
fi
echo "churn-tests: $ops changes in $((ended - start)) s; ctest's output is in $log"
if [ "$ctest_status" -eq 0 ] && [ -n "$summary" ]; then
  echo "churn-tests: PASSED: $summary"
  exit 0
fi
if [ -n "$failed_list" ]; then
  echo "churn-tests: failed under churn:"
  echo "$failed_list"
fi
echo "churn-tests: FAILED: ${summary:-ctest ended with status $ctest_status}"
exit 1
