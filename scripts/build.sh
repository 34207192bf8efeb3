#!/usr/bin/env bash
# build.sh [BUILD_DIR [CMAKE_OPTIONS...]]: configures and builds; everything
# a user runs ends up in BUILD_DIR/bin.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
cmake -S "$top" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
