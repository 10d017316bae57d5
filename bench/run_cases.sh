#!/usr/bin/env bash
# The effect cases of the benchmark one at a time: each natively by
# quibex_bench (its frames and its limit), then the same frames drawn by
# the Windows build's quibex-render.exe under Wine (the platform's own GDI):
# the same desktop, seed, warm-up and timed frames (the native frames are
# timed in turns with their limit, and the same frames are timed here).
# Back to back, the two meet the same load on a shared machine; and each
# case runs ROUNDS times, so that a burst of load in one round does not
# decide its figures (report.py takes the median round).
#
#   run_cases.sh CASES_FILE BENCH RENDER RENDER_EXE OUT_DIR ROUNDS
#
# CASES_FILE holds quibex_bench --list-effect-cases; OUT_DIR gets one
# native-CASE-ROUND.json per case and round, and wine.txt with
# "NAME MS" lines, one per round. RENDER_EXE "none" leaves Wine out.
# Needs a display (tools/with-xvfb.sh) for Wine.
set -u
cases=$1 bench=$2 native=$3 exe=$4 out=$5 rounds=$6
root=$(cd "$(dirname "$0")/.." && pwd)
winpath() { printf 'Z:%s' "${1//\//\\}"; }
: >"$out/wine.txt"
i=0
while read -r name effect dynamic size warm frames settle turn; do
  i=$((i + 1))
  for round in $(seq "$rounds"); do
    "$bench" --benchmark_filter="^(limit/)?$name/" \
      --benchmark_out="$out/native-$(printf %03d $i)-$round.json" --benchmark_out_format=json \
      >/dev/null 2>&1 </dev/null || echo "  native $name failed"
    [ "$exe" = none ] && continue
    desktop=$out/desktop-$size.bmp
    [ -f "$desktop" ] || "$native" --size "$size" --frames 0 --write-desktop "$desktop" </dev/null || exit 1
    line=$("$root/tools/wine-exec.sh" "$exe" --desktop "$(winpath "$desktop")" --size "$size" \
      --effect "$effect" --dynamic "$dynamic" --seed 1 --frames $((warm + frames)) --out-from "$warm" \
      --time-turns "$settle,$turn" --time --snapshot "$(winpath "$root/tests/golden/snapshot.txt")" \
      2>/dev/null </dev/null |
      tr -d '\r' | grep '^time ')
    ms=$(echo "$line" | cut -d' ' -f2)
    echo "$name ${ms:-nan}" >>"$out/wine.txt"
  done
  echo "  $name"
done <"$cases"
