#!/usr/bin/env bash
# Set-up, a release build, a sample workspace, and the editor started in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZELMO_TESTS=OFF -DZELMO_BENCH=ON >/dev/null
cmake --build build -j "$(nproc)"
bash tools/make-workspace.sh build workspace
cd workspace
exec ../build/editor/app/zelmoedit
