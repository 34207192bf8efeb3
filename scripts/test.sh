#!/usr/bin/env bash
# Sets up, builds and runs every test: once in a normal build with warnings as
# errors, once under AddressSanitizer and UndefinedBehaviorSanitizer, once
# under ThreadSanitizer; then the fuzz targets for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"

# Tests that need a real window handle run against a virtual display.
source "$top/scripts/xvfb.sh"
start_xvfb
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  bash "$top/scripts/build.sh" "$dir" "$@"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}

run_suite "$top/build" -DMORVALE_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$top/tests/lsan.supp \
  run_suite "$top/build-sanitize" -DMORVALE_WERROR=ON -DMORVALE_SANITIZE=ON
# Qt itself is not instrumented: what its own threads and queues do is not
# ours to judge, and is left out.
TSAN_OPTIONS=ignore_noninstrumented_modules=1 \
  run_suite "$top/build-tsan" -DMORVALE_WERROR=ON -DMORVALE_SANITIZE_THREAD=ON -DMORVALE_BENCH=OFF
# The text rules, the time texts, the facts text and the player's status
# lines under coverage-guided fuzzing, side by side, 45 seconds each.
bash "$top/scripts/fuzz.sh" 45 "$top/build-fuzz"
