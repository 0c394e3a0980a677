#!/usr/bin/env bash
# Packaging.Build: the packages into OUT_DIR, or "skipped" (status 77) on a machine without
# Debian's package tools.
#   build-debs.sh SOURCE_DIR OUT_DIR
set -euo pipefail
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (Debian: dpkg-dev, lintian)"
    exit 77
  fi
done
rm -rf "$2"/*.deb
exec bash "$1/packaging/build-packages.sh" "$2"
