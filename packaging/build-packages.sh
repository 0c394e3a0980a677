#!/usr/bin/env bash
# Builds the Debian packages libzelmo1, libzelmo-dev, zelmo and zelmoedit into OUT_DIR
# (default: build-deb/ of the checkout): a Release build of what they hold, with Debian's own
# compiler and linker flags, laid out under /usr, packed by CPack.
#   build-packages.sh [OUT_DIR [BUILD_DIR]]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$source_dir/build-deb}"
build="${2:-$out/build}"
jobs="${ZELMO_JOBS:-4}"
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian: dpkg-dev)" >&2; exit 1; }
done

# The flags a Debian package is built with (hardening included); CMake takes the
# preprocessor's flags with the compiler's.
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZELMO_DEB=ON -DZELMO_TESTS=OFF -DZELMO_BENCH=OFF -DZELMO_FUZZ=OFF -DZELMO_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$jobs" --target zelmo zelmoedit zelmo_shared zelmo_static zelmo_help \
  zelmo_packaging_files >/dev/null
mkdir -p "$out"
rm -f "$out"/*.deb
# The CPack settings refuse a DEB run that does not come from here.
(cd "$build" && cpack -G DEB -B "$out/cpack" -D ZELMO_FROM_BUILD_PACKAGES=ON >/dev/null)
mv "$out"/cpack/*.deb "$out"/
# CPack gives a package with a shared library maintainer scripts that call ldconfig; its
# ldconfig trigger does that job, as Debian wants, so the scripts are left out.
lib_deb=("$out"/libzelmo1_*.deb)
tree="$out/cpack/libzelmo1-tree"
rm -rf "$tree"
dpkg-deb -R "${lib_deb[0]}" "$tree"
rm -f "$tree/DEBIAN/postinst" "$tree/DEBIAN/postrm"
dpkg-deb --root-owner-group -Zgzip -b "$tree" "${lib_deb[0]}" >/dev/null
rm -rf "$tree"
ls "$out"/*.deb
