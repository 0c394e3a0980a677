#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, then builds the consumer project against
# it twice, with find_package and with pkg-config, and the installed examples with
# find_package, and runs what it built on a golden container.
#   install-test.sh BUILD_DIR SOURCE_DIR [EXTRA_FLAGS]
# EXTRA_FLAGS are compile and link flags the consumer needs to match the installed build
# (the sanitizers of a sanitizer build). CC and CXX name the compilers (gcc and g++ unless set).
# Also checks that the shared library exports exactly the API, and that the installed headers
# make a dropped status a compile error under -Werror.
set -euo pipefail
build="$1"
source="$2"
flags="${3:-}"
cc="${CC:-gcc}"
cxx="${CXX:-g++}"
work="$(mktemp -d /tmp/zelmo-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zelmoedit bin/zelmo include/zelmo/zelmo.h include/zelmo/zelmo.hpp include/zelmo/error.hpp \
         include/zelmo/error_codes.h include/zelmo/export.h include/zelmo/version.h lib/libzelmo.a lib/libzelmo.so \
         lib/cmake/zelmo/zelmoConfig.cmake lib/pkgconfig/zelmo.pc share/zelmo/ZELMHLP2.HLP share/doc/zelmo/LICENSE \
         share/doc/zelmo/examples/demo/run_demo.cpp share/doc/zelmo/examples/demo/EXAMP001.DAT \
         share/doc/zelmo/examples/CMakeLists.txt share/doc/zelmo/examples/list_and_read.c \
         share/doc/zelmo/examples/list_and_read.cpp \
         share/man/man1/zelmo.1.gz share/man/de/man1/zelmoedit.1.gz share/man/man3/libzelmo.3.gz \
         share/bash-completion/completions/zelmo; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The demo is an example, installed as documentation, not a program beside the real ones.
[ "$(ls "$prefix/bin")" = "$(printf 'zelmo\nzelmoedit')" ] || { echo "bin/ holds: $(ls "$prefix/bin")"; exit 1; }
soname=$(readelf -d "$prefix/lib/libzelmo.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "libzelmo.so.1" ] || { echo "soname is '$soname'"; exit 1; }
[ -e "$prefix/lib/$soname" ] || { echo "no $soname"; exit 1; }

# Only the API is exported: the C calls, the C++ API in its ABI namespace (with the type
# information of its exception), and the version node. The detail namespace holds one helper
# the headers' inline code calls.
nm -D --defined-only --demangle --without-symbol-versions "$prefix/lib/libzelmo.so" | cut -d' ' -f3- \
  | sort -u > "$work/exports"
api='^(zelmo_[a-z0-9_]+|ZELMO_[0-9]+|((typeinfo( name)? for |vtable for )?zelmo::v[0-9]+::([A-Za-z]|detail::FailResultAccess\().*))$'
if grep -Evq "$api" "$work/exports" || grep -E '^zelmo::v[0-9]+::detail::[^F]' "$work/exports" | grep -q .; then
  echo "exported beyond the API:"; grep -Ev "$api" "$work/exports"; grep -E '^zelmo::v[0-9]+::detail::[^F]' "$work/exports"
  exit 1
fi
# Every C call the header declares is there.
for fn in $(sed -n 's/.*ZELMO_API [^(]*\b\(zelmo_[a-z_]*\)(.*/\1/p' "$prefix/include/zelmo/zelmo.h"); do
  grep -qx "$fn" "$work/exports" || { echo "not exported: $fn"; exit 1; }
done
# Members are marked one by one: the private ones stay out, but for EntryReader::Refill, which
# the inline Get calls.
private='EntryReader::(Fetch|EntryReader\(std::shared_ptr)|Container::Container\(std::shared_ptr'
if grep -Eq "$private" "$work/exports"; then
  echo "private members exported:"; grep -E "$private" "$work/exports"; exit 1
fi
echo "exports: $(wc -l < "$work/exports") symbols, all of the API"

# A dropped status or result, or a status used as a truth value, does not compile; a cast to
# void of a C call's code does. want is what the compiler says; empty: it compiles.
probe() {
  local compiler="$1" source="$2" case="$3" want="$4" std="${5:--std=c++20}"
  # shellcheck disable=SC2086
  if "$compiler" "$std" $flags -Wall -Werror -I"$prefix/include" -DZELMO_PROBE="$case" -c "$source" \
       -o "$work/probe.o" 2> "$work/probe.err"; then
    [ -z "$want" ] && return 0
    echo "$source case $case compiled"; exit 1
  fi
  [ -n "$want" ] && grep -Eq "$want" "$work/probe.err" && return 0
  echo "$source case $case:"; cat "$work/probe.err"; exit 1
}
probes="$source/tests/install/probes"
for std in -std=c++17 -std=c++20; do
  probe "$cxx" "$probes/status_probe.cpp" 0 "" $std
  probe "$cxx" "$probes/status_probe.cpp" 1 "ignoring return value" $std
  probe "$cxx" "$probes/status_probe.cpp" 2 "ignoring return value" $std
  probe "$cxx" "$probes/status_probe.cpp" 3 "Status.{1,3} (is not contextually convertible )?to .{1,3}bool" $std
done
# C23 has the attribute in every compiler; before it only clang's can be silenced by a cast.
c_standards=-std=c2x
"$cc" --version | grep -q clang && c_standards="-std=c11 -std=c2x"
for std in $c_standards; do
  probe "$cc" "$probes/status_probe.c" 0 "" $std
  probe "$cc" "$probes/status_probe.c" 1 "ignoring return value" $std
  probe "$cc" "$probes/status_probe.c" 2 "" $std
done
echo "status probes: ok"

container="$source/tests/data/key/GOLD.DAT"
# The installed tool runs from its new place.
"$prefix/bin/zelmo" verify "$container" >/dev/null || { echo "the installed zelmo does not verify $container"; exit 1; }
expected="$work/expected"
{ printf '1 SUB01.TXT 47\n2 SUB02.TXT 0\n3 BILD.BIN 14\n'; cat "$source/tests/data/sources/SUB01.TXT"; } > "$expected"
check() {
  local what="$1"; shift
  "$@" "$container" sub01.txt > "$work/got"
  cmp "$expected" "$work/got" || { echo "$what: wrong output"; exit 1; }
  echo "$what: ok"
}

# find_package: the C++ program on the shared library, the C program on the static one.
cmake -S "$source/tests/install/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check "find_package C++" "$work/cmake-build/read_entry_cpp"
check "find_package C++17" "$work/cmake-build/read_entry_cpp17"
check "find_package C" "$work/cmake-build/read_entry_c"

# The examples the package ships build from their installed place against the prefix alone,
# warning-free, and list and read the golden container and the demo's container.
examples="$prefix/share/doc/zelmo/examples"
cmake -S "$examples" -B "$work/examples-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$flags -Werror -Wall -Wextra" \
  -DCMAKE_CXX_FLAGS="$flags -Werror -Wall -Wextra" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/examples-build" >/dev/null
{
  printf '%s: 3 Dateien\n' "$container"
  printf '   1  SUB01.TXT            47\n   2  SUB02.TXT             0\n   3  BILD.BIN             14\n'
  cat "$source/tests/data/sources/BILD.BIN"
} > "$work/expected-bild"
demo_container="$examples/demo/EXAMP001.DAT"
for lang in c cpp; do
  program="$work/examples-build/list_and_read_$lang"
  LD_LIBRARY_PATH="$prefix/lib" "$program" "$container" bild.bin > "$work/got"
  cmp "$work/expected-bild" "$work/got" || { echo "example $lang: wrong output for bild.bin"; exit 1; }
  # The demo's container: without a name its first entry follows the listing, with one that
  # entry, as the installed tool writes them.
  LD_LIBRARY_PATH="$prefix/lib" "$program" "$demo_container" > "$work/got-first"
  LD_LIBRARY_PATH="$prefix/lib" "$program" "$demo_container" sub01.txt > "$work/got-sub"
  listed=$(($(sed -n '1s/.*: \([0-9]*\) Dateien$/\1/p' "$work/got-first") + 1))
  [ "$listed" -gt 2 ] || { cat "$work/got-first"; echo "example $lang: the demo's container is not listed"; exit 1; }
  grep -q "^   [0-9]  SUB01.TXT " "$work/got-first" || { echo "example $lang: no SUB01.TXT listed"; exit 1; }
  for run in "first:#1" "sub:SUB01.TXT"; do
    head -n "$listed" "$work/got-${run%%:*}" | cmp -s - <(head -n "$listed" "$work/got-first") &&
      tail -n +"$((listed + 1))" "$work/got-${run%%:*}" | cmp -s - <("$prefix/bin/zelmo" cat "$demo_container" "${run#*:}") ||
      { echo "example $lang: the demo's ${run#*:} is not what zelmo cat writes"; exit 1; }
  done
  if LD_LIBRARY_PATH="$prefix/lib" "$program" "$container" NIX.TXT > /dev/null 2> "$work/err"; then
    echo "example $lang: a missing entry was not reported"; exit 1
  fi
  grep -q "^list_and_read: .*NIX.TXT" "$work/err" || { cat "$work/err"; echo "example $lang: no message naming NIX.TXT"; exit 1; }
  echo "example $lang: ok"
done

# The package gives an application the API's headers and nothing else: an internal header is
# not found, neither through the CMake package nor through pkg-config.
[ "$(ls "$prefix/include")" = "zelmo" ] || { echo "installed beside zelmo/: $(ls "$prefix/include")"; exit 1; }
probe="$source/tests/install/consumer/internal_header_probe.cpp"
internal_not_found() {
  local what="$1" log="$2"
  grep -Eq "container/dat_file.h(: No such file|' file not found)" "$log" || { cat "$log"; echo "$what: the probe failed, but not on the internal header"; exit 1; }
  echo "$what: internal header not reachable"
}
if cmake --build "$work/cmake-build" --target internal_header_probe >"$work/probe-cmake.log" 2>&1; then
  echo "find_package: an internal header compiled against the installed package"; exit 1
fi
internal_not_found "find_package" "$work/probe-cmake.log"

# pkg-config: both on the shared library, found at run time through the library path.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
[ "$(pkg-config --modversion zelmo)" = "1.0.0" ] || { echo "pkg-config does not know zelmo 1.0.0"; exit 1; }
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 $flags "$source/tests/install/consumer/read_entry.cpp" -o "$work/pc_cpp" $(pkg-config --cflags --libs zelmo)
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 -DZELMO_CONSUMER_STANDARD=2017 $flags "$source/tests/install/consumer/read_entry.cpp" -o "$work/pc_cpp17" $(pkg-config --cflags --libs zelmo)
# shellcheck disable=SC2046,SC2086
"$cc" $flags "$source/tests/install/consumer/read_entry.c" -o "$work/pc_c" $(pkg-config --cflags --libs zelmo)
LD_LIBRARY_PATH="$prefix/lib" check "pkg-config C++" "$work/pc_cpp"
LD_LIBRARY_PATH="$prefix/lib" check "pkg-config C++17" "$work/pc_cpp17"
LD_LIBRARY_PATH="$prefix/lib" check "pkg-config C" "$work/pc_c"
# shellcheck disable=SC2046,SC2086
if g++ -std=c++20 -fsyntax-only $flags "$probe" $(pkg-config --cflags zelmo) 2>"$work/probe-pc.log"; then
  echo "pkg-config: an internal header compiled against the installed package"; exit 1
fi
internal_not_found "pkg-config" "$work/probe-pc.log"

# A failure is a message, not a crash.
if "$work/cmake-build/read_entry_c" "$work/none.dat" x 2> "$work/err"; then echo "missing container accepted"; exit 1; fi
# The container as it was named, and the system's reason.
notfound="Fehler Nr. 2 : Datei $work/none.dat nicht gefunden ($(python3 -c 'import os, errno; print(os.strerror(errno.ENOENT))'))."
grep -qxF "$notfound" "$work/err" || { cat "$work/err"; exit 1; }

# Without exceptions, value() of an error ends the program with the message.
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++20 -fno-exceptions $flags "$probes/no_exceptions.cpp" -o "$work/noexc" $(pkg-config --cflags --libs zelmo)
status=0
LD_LIBRARY_PATH="$prefix/lib" "$work/noexc" "$work/none.dat" > /dev/null 2> "$work/err" || status=$?
[ "$status" = 134 ] || { echo "value() of an error without exceptions ended with $status"; exit 1; }
grep -qxF "zelmo::Result ohne Wert: $notfound" "$work/err" || { cat "$work/err"; exit 1; }
# The Python package, imported from the prefix and not from the source tree, finds the
# library of its installation without being told. A sanitizer build's library needs its
# runtime first (PY_PRELOAD).
package="$prefix/lib/python3/dist-packages/zelmo"
[ -e "$package/py.typed" ] && [ -e "$package/__init__.py" ] || { echo "Python package not installed"; exit 1; }
(cd "$work" && env -u ZELMO_LIBRARY -u PYTHONPATH PYTHONPATH="$prefix/lib/python3/dist-packages" \
   PYTHONDONTWRITEBYTECODE=1 LD_PRELOAD="${PY_PRELOAD:-}" ASAN_OPTIONS=detect_leaks=0 \
   /usr/bin/python3 - "$package" "$container" "$prefix" <<'PY'
import ctypes, os, sys
import zelmo
package, container, prefix = sys.argv[1:]
assert os.path.dirname(os.path.realpath(zelmo.__file__)) == os.path.realpath(package), zelmo.__file__
with zelmo.open(container) as c:
    assert c.read("sub01.txt") == open(os.path.join(os.path.dirname(container), "..", "sources", "SUB01.TXT"), "rb").read()
    assert [e.name for e in c] == ["SUB01.TXT", "SUB02.TXT", "BILD.BIN"]
# The library loaded is the installed one.
maps = open("/proc/self/maps").read()
assert os.path.realpath(prefix) + "/lib/libzelmo.so" in maps, "installed library not loaded"
print("python: ok", zelmo.library_version())
PY
) || { echo "the installed Python package failed"; exit 1; }
echo "install test passed"
