#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

# dpkg-dev, lintian, man-db, bsdextrautils (col) and bash-completion: the Debian packages and
# their tests. libarchive-tools (bsdtar), fuse-zip and zip: the peers bench/ measures against.
packages=(g++ cmake make pkg-config libncurses-dev libgtest-dev libgmock-dev googletest
          libvterm-dev clang libclang-rt-14-dev clang-format libfuse3-dev fuse3 abigail-tools
          dpkg-dev lintian man-db bsdextrautils bash-completion libarchive-tools fuse-zip zip)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Please install these Debian packages as root: ${missing[*]}" >&2
  exit 1
fi
