#!/usr/bin/env bash
# Packaging.PlainCpackRefuses: `cpack -G DEB` run by hand in an ordinary Release build makes
# no package (it would lack what build-packages.sh adds) and names build-packages.sh instead.
#   plain-cpack.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelmo-plain-cpack-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DZELMO_TESTS=OFF -DZELMO_BENCH=OFF \
  >/dev/null
status=0
(cd "$work/build" && cpack -G DEB) > "$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$work/out"; echo "cpack -G DEB succeeded"; exit 1; }
grep -q "bash $source_dir/packaging/build-packages.sh" "$work/out" ||
  { cat "$work/out"; echo "the refusal does not name build-packages.sh"; exit 1; }
made="$(find "$work" -name '*.deb')"
[ -z "$made" ] || { echo "packages made all the same: $made"; exit 1; }
echo "cpack -G DEB refused, naming build-packages.sh"
