#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, then builds the consumer project against
# it twice, with find_package and with pkg-config, and runs what it built on a golden
# container.
#   install-test.sh BUILD_DIR SOURCE_DIR [EXTRA_FLAGS]
# EXTRA_FLAGS are compile and link flags the consumer needs to match the installed build
# (the sanitizers of a sanitizer build).
set -euo pipefail
build="$1"
source="$2"
flags="${3:-}"
work="$(mktemp -d /tmp/zelmo-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/zelmoedit bin/zelmo include/zelmo/zelmo.h include/zelmo/zelmo.hpp include/zelmo/error.hpp \
         include/zelmo/error_codes.h lib/libzelmo.a lib/libzelmo.so lib/cmake/zelmo/zelmoConfig.cmake \
         lib/pkgconfig/zelmo.pc share/zelmo/ZELMHLP2.HLP share/doc/zelmo/LICENSE \
         share/doc/zelmo/examples/demo/run_demo.cpp share/doc/zelmo/examples/demo/EXAMP001.DAT \
         share/man/man1/zelmo.1.gz share/man/de/man1/zelmoedit.1.gz share/man/man3/libzelmo.3.gz \
         share/bash-completion/completions/zelmo; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The demo is an example, installed as documentation, not a program beside the real ones.
[ "$(ls "$prefix/bin")" = "$(printf 'zelmo\nzelmoedit')" ] || { echo "bin/ holds: $(ls "$prefix/bin")"; exit 1; }
soname=$(readelf -d "$prefix/lib/libzelmo.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "libzelmo.so.1" ] || { echo "soname is '$soname'"; exit 1; }
[ -e "$prefix/lib/$soname" ] || { echo "no $soname"; exit 1; }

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
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check "find_package C++" "$work/cmake-build/read_entry_cpp"
check "find_package C" "$work/cmake-build/read_entry_c"

# The package gives an application the API's headers and nothing else: an internal header is
# not found, neither through the CMake package nor through pkg-config.
[ "$(ls "$prefix/include")" = "zelmo" ] || { echo "installed beside zelmo/: $(ls "$prefix/include")"; exit 1; }
probe="$source/tests/install/consumer/internal_header_probe.cpp"
internal_not_found() {
  local what="$1" log="$2"
  grep -q "container/dat_file.h: No such file" "$log" || { cat "$log"; echo "$what: the probe failed, but not on the internal header"; exit 1; }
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
g++ -std=c++20 $flags "$source/tests/install/consumer/read_entry.cpp" -o "$work/pc_cpp" $(pkg-config --cflags --libs zelmo)
# shellcheck disable=SC2046,SC2086
gcc $flags "$source/tests/install/consumer/read_entry.c" -o "$work/pc_c" $(pkg-config --cflags --libs zelmo)
LD_LIBRARY_PATH="$prefix/lib" check "pkg-config C++" "$work/pc_cpp"
LD_LIBRARY_PATH="$prefix/lib" check "pkg-config C" "$work/pc_c"
# shellcheck disable=SC2046,SC2086
if g++ -std=c++20 -fsyntax-only $flags "$probe" $(pkg-config --cflags zelmo) 2>"$work/probe-pc.log"; then
  echo "pkg-config: an internal header compiled against the installed package"; exit 1
fi
internal_not_found "pkg-config" "$work/probe-pc.log"

# A failure is a message, not a crash.
if "$work/cmake-build/read_entry_c" "$work/none.dat" x 2> "$work/err"; then echo "missing container accepted"; exit 1; fi
grep -qx "Fehler Nr. 2 : Datei NONE.DAT nicht gefunden." "$work/err" || { cat "$work/err"; exit 1; }
echo "install test passed"
