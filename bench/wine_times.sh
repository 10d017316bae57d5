#!/usr/bin/env bash
# The effect frames of the benchmark drawn by the Windows build's
# quibex-render.exe under Wine (the platform's own GDI): the same desktop,
# seed, warm-up and measured frames, one median per case.
#
#   wine_times.sh CASES_FILE RENDER RENDER_EXE OUT_FILE
#
# CASES_FILE holds quibex_bench --list-effect-cases; OUT_FILE gets
# "NAME MS" lines. Needs a display (tools/with-xvfb.sh).
set -u
cases=$1 native=$2 exe=$3 out=$4
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(dirname "$out")
winpath() { printf 'Z:%s' "${1//\//\\}"; }
: >"$out"
while read -r name effect dynamic size warm frames; do
  desktop=$work/desktop-$size.bmp
  [ -f "$desktop" ] || "$native" --size "$size" --frames 0 --write-desktop "$desktop" || exit 1
  line=$("$root/tools/wine-exec.sh" "$exe" --desktop "$(winpath "$desktop")" --size "$size" \
    --effect "$effect" --dynamic "$dynamic" --seed 1 --frames $((warm + frames)) --out-from "$warm" \
    --snapshot "$(winpath "$root/tests/golden/snapshot.txt")" --time 2>/dev/null | tr -d '\r' | grep '^time ')
  ms=$(echo "$line" | cut -d' ' -f2)
  echo "  wine $name ${ms:-failed} ms"
  echo "$name ${ms:-nan}" >>"$out"
done <"$cases"
