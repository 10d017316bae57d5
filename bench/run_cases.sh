#!/usr/bin/env bash
# The effect cases of the benchmark one at a time: each natively by
# quibex_bench (its frames and its limit), then the same frames drawn by
# the Windows build's quibex-render.exe under Wine (the platform's own GDI):
# the same desktop, seed, warm-up and timed frames (the native frames are
# timed in turns with their limit, and Wine's turns come between theirs).
# Taking turns, the two meet the same load on a shared machine; and each
# case runs ROUNDS times, so that a burst of load in one round does not
# decide its figures (report.py takes the median round). Both sides run on
# one processor (QUIBEX_BENCH_CPU, default the last): on a virtual machine
# the processors are not alike from one minute to the next, and a process
# that stayed on a busy one for a round measured twice as slow in it, its
# frames and its limit both, beside a Wine process on another.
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
cpu=${QUIBEX_BENCH_CPU:-$(($(nproc) - 1))}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")
lines=$(mktemp -d)
trap 'rm -rf "$lines"' EXIT
mkfifo "$lines/to-wine" "$lines/from-wine"
i=0
while read -r name effect dynamic size warm frames settle turn; do
  i=$((i + 1))
  for round in $(seq "$rounds"); do
    json=$out/native-$(printf %03d $i)-$round.json
    filter="^(limit/)?$name/"
    if [ "$exe" = none ]; then
      "${pin[@]}" "$bench" --benchmark_filter="$filter" --benchmark_out="$json" --benchmark_out_format=json \
        >/dev/null 2>&1 </dev/null || echo "  native $name failed"
      continue
    fi
    desktop=$out/desktop-$size.bmp
    [ -f "$desktop" ] || "$native" --size "$size" --frames 0 --write-desktop "$desktop" </dev/null || exit 1
    # Wine's frames take turns with the native ones (--handoff): each side
    # draws a turn while the other waits, so that both meet the same load.
    # The lines between them are FIFOs. This shell holds the write end of
    # Wine's input, so that Wine goes on alone once it is closed, and the
    # read end of its output, so that Wine's last line is not lost when the
    # native side has gone; the native side's input has Wine as its only
    # writer, so that it reads an end if Wine stops. Each opening waits for
    # the other end, in the same order on both sides; the native side gets
    # copies of this shell's ends and opens nothing.
    "${pin[@]}" "$root/tools/wine-exec.sh" "$exe" --desktop "$(winpath "$desktop")" --size "$size" \
      --effect "$effect" --dynamic "$dynamic" --seed 1 --frames $((warm + frames)) --out-from "$warm" \
      --time-turns "$settle,$turn" --handoff --time \
      --snapshot "$(winpath "$root/tests/golden/snapshot.txt")" \
      <"$lines/to-wine" >"$lines/from-wine" 2>/dev/null &
    pid=$!
    exec {to_wine}>"$lines/to-wine" {from_wine}<"$lines/from-wine"
    QUIBEX_BENCH_HANDOFF=3,4 "${pin[@]}" "$bench" --benchmark_filter="$filter" --benchmark_out="$json" \
      --benchmark_out_format=json 3<&"$from_wine" 4>&"$to_wine" >/dev/null 2>&1 </dev/null ||
      echo "  native $name failed"
    exec {to_wine}>&-
    ms=
    while read -r line <&"$from_wine"; do
      line=${line%$'\r'}
      case $line in "time "*) ms=$(echo "$line" | cut -d' ' -f2) ;; esac
    done
    wait "$pid" 2>/dev/null
    exec {from_wine}<&-
    echo "$name ${ms:-nan}" >>"$out/wine.txt"
  done
  echo "  $name"
done <"$cases"
