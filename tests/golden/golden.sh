#!/usr/bin/env bash
# One golden-frame case: the same frames drawn by the native build's
# quibex-render and by the Windows build's quibex-render.exe under Wine
# (the real GDI) must hash alike. On a mismatch both sides write the first
# differing frame as a BMP and the first differing pixel is printed.
#
#   golden.sh NATIVE_RENDER WINDOWS_RENDER BMP_DIFF WORK_DIR EFFECT WxH DYNAMIC FRAMES [flags]
#
# Exit 77 (skipped) when the Windows build's tool does not exist.
set -u
native=$1 windows=$2 bmp_diff=$3 work=$4 effect=$5 size=$6 dynamic=$7 frames=$8
shift 8
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
if [ ! -f "$windows" ]; then
  echo "skipped: $windows does not exist (build the Windows tree, or set QUIBEX_WIN_BUILD_DIR)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/native" "$work/windows"
work=$(cd "$work" && pwd)
# Files that flags name (--snapshot) are relative to the source tree.
cd "$tools/.." || exit 1

# Wine takes the Unix file system as drive Z:.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
run_windows() {
  if [ -n "${DISPLAY:-}" ]; then
    "$tools/wine-exec.sh" "$windows" "$@"
  else
    "$tools/with-xvfb.sh" "$tools/wine-exec.sh" "$windows" "$@"
  fi
}

# Both sides start from the native sample desktop at this size.
"$native" --size "$size" --frames 0 --write-desktop "$work/desktop.bmp" || exit 1
# A flat desktop would let broken drawing pass unseen: both sides would
# agree on frames that show nothing. (A tiny area may well be flat.)
colours=$(head -c 200000 "$work/desktop.bmp" | tail -c +55 | od -An -v -tx1 | tr -s ' ' '\n' | sort -u | wc -l)
w=${size%x*} h=${size#*x}
if [ $((w * h)) -ge 256 ] && [ "$colours" -lt 8 ]; then
  echo "the desktop picture is nearly flat ($colours byte values): nothing would be compared"
  exit 1
fi
flags=(--size "$size" --effect "$effect" --dynamic "$dynamic" --seed 1 --frames "$frames" "$@")

"$native" --desktop "$work/desktop.bmp" "${flags[@]}" --hashes >"$work/native.txt" || exit 1
run_windows --desktop "$(winpath "$work/desktop.bmp")" "${flags[@]}" --hashes |
  tr -d '\r' >"$work/windows.txt"
[ "${PIPESTATUS[0]}" = 0 ] || { echo "quibex-render.exe failed"; exit 1; }

count=$(wc -l <"$work/native.txt")
if [ "$count" != "$frames" ]; then
  echo "native side wrote $count hash lines for $frames frames"
  exit 1
fi
if cmp -s "$work/native.txt" "$work/windows.txt"; then
  echo "$frames frames alike"
  exit 0
fi

# The first frame whose hash differs, drawn on both sides.
frame=$(diff "$work/native.txt" "$work/windows.txt" | sed -n 's/^< \([0-9]*\) .*/\1/p' | head -1)
if [ -z "$frame" ]; then
  echo "the Windows side wrote $(wc -l <"$work/windows.txt") hash lines for $frames frames"
  exit 1
fi
echo "frame $frame differs: native $(sed -n "$((frame + 1))p" "$work/native.txt" | cut -d' ' -f2)," \
  "windows $(sed -n "$((frame + 1))p" "$work/windows.txt" | cut -d' ' -f2)"
flags=(--size "$size" --effect "$effect" --dynamic "$dynamic" --seed 1 "$@" --frames $((frame + 1)) --out-from "$frame")
"$native" --desktop "$work/desktop.bmp" "${flags[@]}" --out "$work/native"
run_windows --desktop "$(winpath "$work/desktop.bmp")" "${flags[@]}" --out "$(winpath "$work/windows")"
name=$(printf 'frame-%04d.bmp' "$frame")
"$bmp_diff" "$work/native/$name" "$work/windows/$name" native windows
echo "frames: $work/native/$name $work/windows/$name"
exit 1
