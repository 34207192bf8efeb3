#!/usr/bin/env bash
# Takes a picture of the main window into docs/screenshot.png.
#
#   scripts/screenshot.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ in the repository. Uses the X display in
# DISPLAY, or starts an Xvfb of its own on a free display when none is set.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/bin/morvale
output=$root/docs/screenshot.png
[ -x "$program" ] || { echo "screenshot: no program at $program" >&2; exit 1; }

source "$root/scripts/xvfb.sh"
start_xvfb
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

QT_QPA_PLATFORM=xcb "$program" &
app=$!
# Asked repeatedly: xdotool's --sync gives up when another window vanishes mid-search.
window=
for _ in $(seq 200); do
  window=$(xdotool search --all --onlyvisible --pid "$app" --name '^MorvaleV2\.8$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the main window did not appear" >&2; exit 1; }
# Let the first paint finish before the picture is taken.
sleep 1
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"

xdotool key --window "$window" Escape 2>/dev/null
# The window may be gone before xdotool sends the release.
xdotool keyup Escape 2>/dev/null || true
status=0
wait "$app" || status=$?
app=
echo "screenshot: $output (program exit code $status)"
