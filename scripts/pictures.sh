#!/usr/bin/env bash
# Makes the README's pictures from a run of the end-to-end test, which drives
# the built program through its window and keeps pictures of its stages:
#
#   docs/loaded.png       a video loaded: its facts, its preview playing
#   docs/clip-marked.png  a clip marked with "{" and "}" (times and range bar)
#   docs/cutting.png      a re-encoding cut under way, the bar about half way
#   docs/done.png         the box that ends a clip's cut
#
#   scripts/pictures.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/ in the repository and must hold the built
# program and tests. The test brings its own X server; it only asks for a
# DISPLAY, so one is started here when none is set.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
test_program=$build/tests/morvale_user_session_test
[ -x "$build/bin/morvale" ] || { echo "pictures: no program at $build/bin/morvale" >&2; exit 1; }
[ -x "$test_program" ] || { echo "pictures: no test at $test_program" >&2; exit 1; }

source "$root/scripts/xvfb.sh"
start_xvfb
shots=$(mktemp -d)
cleanup() {
  rm -rf "$shots"
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

MORVALE_E2E_SCREENSHOTS=$shots "$test_program" --gtest_brief=1

mkdir -p "$root/docs"
# Without time chunks: the same picture gives the same file.
for pair in loaded:loaded clip-marked:clip-marked cutting:cutting clip-done:done; do
  from=$shots/${pair%%:*}.png
  to=$root/docs/${pair##*:}.png
  [ -f "$from" ] || { echo "pictures: the test kept no ${pair%%:*}.png" >&2; exit 1; }
  convert "$from" -strip -define png:exclude-chunks=date,time "$to"
  echo "pictures: $to"
done
