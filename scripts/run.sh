#!/usr/bin/env bash
# Sets up, builds and starts Morvale.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" "$top/build"
if [ ! -x "$top/build/bin/morvale" ]; then
  echo "Built build/bin/libtolvex.so; the program itself is not built yet."
  exit 0
fi
exec "$top/build/bin/morvale"
