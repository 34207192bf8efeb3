#!/usr/bin/env bash
# fuzz.sh [SECONDS [BUILD_DIR]]: builds the fuzz targets in a build folder of
# their own and runs them side by side, each for SECONDS (45 unless told), on
# a corpus kept in the build folder and seeded from fuzz/corpus. Fails when a
# target crashes or breaks one of its properties; the input that did it is
# left in BUILD_DIR/fuzz-crashes, each target's output in BUILD_DIR/fuzz-logs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
dir=${2:-$top/build-fuzz}

cmake -S "$top" -B "$dir" -DMORVALE_FUZZ=ON -DMORVALE_TESTS=OFF -DMORVALE_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target fuzz_targets

# One target for each harness, fuzz/NAME_fuzz.cpp, as fuzz/CMakeLists.txt builds them.
targets=()
for harness in "$top"/fuzz/*_fuzz.cpp; do
  name=${harness##*/}
  targets+=("${name%_fuzz.cpp}")
done
mkdir -p "$dir/fuzz-crashes" "$dir/fuzz-logs"
pids=()
for t in "${targets[@]}"; do
  corpus=$dir/fuzz-corpus/$t
  mkdir -p "$corpus"
  seeds=()
  [ -d "$top/fuzz/corpus/$t" ] && seeds=("$top/fuzz/corpus/$t")
  # -timeout: one input that takes this long is a hang, and fails the run.
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/fuzz-crashes/$t-" "$corpus" "${seeds[@]}" >"$dir/fuzz-logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$dir/fuzz-logs/$t.log" || echo done)"
  else
    failed=1
    echo "fuzz $t: FAILED" >&2
    tail -n 40 "$dir/fuzz-logs/$t.log" >&2
  fi
done
exit $failed
