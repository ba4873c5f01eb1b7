#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan into build-fuzz/, then runs each one on a
# copy of its committed seed corpus for SECONDS (default 20), all at once. A crash stops with the
# crashing input saved under build-fuzz/crashes/<target>/ and the script fails.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(level descriptor stored_value driver replay)
dir=build-fuzz
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

if [ ! -f "$dir/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  CC=clang CXX=clang++ cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPLUMEROC_FUZZ=ON -DPLUMEROC_SANITIZE=ON -DPLUMEROC_TESTS=OFF -DPLUMEROC_BENCH=OFF
fi
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export PLUMEROC_ASSETS="$PWD/$dir/assets"
pids=()
for t in "${targets[@]}"; do
  work="$dir/corpus/$t" crashes="$dir/crashes/$t"
  mkdir -p "$work" "$crashes"
  cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
  # Binary seeds are not committed: the target writes its own.
  [ "$t" != replay ] || PLUMEROC_FUZZ_SEEDS="$work" "$dir/fuzz/fuzz_$t"
  # The game's own diagnostics (a malformed level names its bad token) would flood the log.
  "$dir/fuzz/fuzz_$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 \
    >"$dir/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz_${targets[$i]}.log" | grep -o '[0-9]*$') runs, no crash"
  else
    failed=1
    echo "fuzz ${targets[$i]}: FAILED; see $dir/fuzz_${targets[$i]}.log and $dir/crashes/${targets[$i]}/"
    grep -a -m3 -E 'ERROR|SUMMARY|runtime error' "$dir/fuzz_${targets[$i]}.log" || true
  fi
done
exit $failed
