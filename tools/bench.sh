#!/usr/bin/env bash
# make bench: the frame and primitive benchmarks of bench/, natively, and
# the same effect frames under Wine through the Windows build; prints one
# line per case, last, and rewrites the results table of bench/results.md
# (commit it only with a change to the code it measures: bench/README.md).
#
#   tools/bench.sh BUILD BUILD_WIN
#
# QUIBEX_BENCH_FRAMES and QUIBEX_BENCH_SIZES (see bench/main.cpp) narrow a
# run; QUIBEX_BENCH_ROUNDS (default 5) is how many times each case runs;
# QUIBEX_BENCH_NO_WINE=1 leaves the Wine column out; QUIBEX_BENCH_CPU is the
# processor every timed process runs on (default the last);
# QUIBEX_E2E_ROUNDS (default 3) is the end-to-end tables' rounds, and
# QUIBEX_E2E_SIZES (default "1920x1080 3840x2160") their screen sizes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
build_win=${2:-build-win}
jobs=$(nproc)
cmake --build "$build" --target quibex_bench quibex-render -j"$jobs" >/dev/null
out=$build/bench-results
mkdir -p "$out"
bench=$build/bench/quibex_bench
"$bench" --list-effect-cases >"$out/cases.txt"

exe=none
if [ "${QUIBEX_BENCH_NO_WINE:-0}" != 1 ]; then
  [ -f "$build_win/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build_win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build_win" --target quibex-render -j"$jobs" >/dev/null
  exe=$(cd "$build_win" && pwd)/tools/quibex-render.exe
fi

rounds=${QUIBEX_BENCH_ROUNDS:-5}
# Every timed process on one processor, as bench/run_cases.sh explains.
export QUIBEX_BENCH_CPU=${QUIBEX_BENCH_CPU:-$(($(nproc) - 1))}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$QUIBEX_BENCH_CPU")
rm -f "$out"/native-*.json
echo "Native: the raster primitives"
for round in $(seq "$rounds"); do
  "${pin[@]}" "$bench" --benchmark_filter='^(limit/)?(bitblt|patblt|stretch)_' \
    --benchmark_out="$out/native-999-$round.json" --benchmark_out_format=json >/dev/null
done
echo "Native and Wine, case by case: the effect frames"
"$root/tools/with-xvfb.sh" "$root/bench/run_cases.sh" "$out/cases.txt" "$bench" \
  "$build/tools/quibex-render" "$exe" "$out" "$rounds"
wine=$out/wine.txt
[ "$exe" = none ] && wine=none
python3 "$root/bench/report.py" "$wine" "$root/bench/results.md" "$out"/native-*.json
echo "End to end: the saver and XScreenSaver's desktop hacks on Xvfb (bench/end_to_end.sh)"
cmake --build "$build" --target quibex quibex_frame_counter -j"$jobs" >/dev/null
for size in ${QUIBEX_E2E_SIZES:-1920x1080 3840x2160}; do
  QUIBEX_E2E_SIZE=$size "$root/bench/end_to_end.sh" "$build/quibex" "$build/bench/quibex_frame_counter" \
    "${QUIBEX_E2E_ROUNDS:-3}" | tee "$out/end_to_end-$size.md"
  python3 "$root/bench/report.py" --end-to-end "$root/bench/results.md" "$out/end_to_end-$size.md" "$size"
done
