#!/usr/bin/env bash
# make bench: the frame and primitive benchmarks of bench/, natively, and
# the same effect frames under Wine through the Windows build; prints one
# line per case, last, and rewrites the results table of bench/README.md.
#
#   tools/bench.sh BUILD BUILD_WIN
#
# QUIBEX_BENCH_FRAMES and QUIBEX_BENCH_SIZES (see bench/main.cpp) narrow a
# run; QUIBEX_BENCH_NO_WINE=1 leaves the Wine column out.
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

wine=
if [ "${QUIBEX_BENCH_NO_WINE:-0}" != 1 ]; then
  [ -f "$build_win/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build_win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build_win" --target quibex-render -j"$jobs" >/dev/null
  echo "Wine: the effect frames through quibex-render.exe"
  exe=$(cd "$build_win" && pwd)/tools/quibex-render.exe
  "$root/tools/with-xvfb.sh" "$root/bench/wine_times.sh" "$out/cases.txt" \
    "$build/tools/quibex-render" "$exe" "$out/wine.txt"
  wine=$out/wine.txt
fi

echo "Native: quibex_bench"
"$bench" --benchmark_out="$out/native.json" --benchmark_out_format=json
python3 "$root/bench/report.py" "$out/native.json" "${wine:-none}" "$root/bench/README.md"
