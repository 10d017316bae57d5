#!/usr/bin/env bash
# Renders the README's animated picture of each effect from the built-in
# sample desktop (scaled to 400 x 300) into docs/effects/, as lossy WebP
# animations small enough for the page (quibex-render's own --animation is
# lossless, for bug reports).
#
#   tools/make-readme-pictures.sh [BUILD]
set -eu
build=${1:-build}
render=$build/tools/quibex-render
out=docs/effects
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$render" --write-desktop "$tmp/desktop.bmp" >/dev/null
convert "$tmp/desktop.bmp" -filter box -resize 400x300 "$tmp/small.png"
# The effects' short names in index order, from the catalogue's table.
names=($(sed -n 's/^ *ROW(k[A-Za-z]*, *"[^"]*", *"\([a-z_]*\)".*/\1/p' saver/effect_table.h))
rows=$(grep -c '^ *ROW(' saver/effect_table.h)
if [ ${#names[@]} -eq 0 ] || [ ${#names[@]} -ne "$rows" ]; then
  echo "make-readme-pictures.sh: ${#names[@]} short names read from the $rows rows of saver/effect_table.h" >&2
  exit 1
fi
for id in "${!names[@]}"; do
  desktop=$tmp/small.png size=() extra=() frames=90 step=1
  case ${names[$id]} in
    white) frames=240 step=3 ;;   # White brightens over many frames
    black) frames=2 ;;            # Black is black
    dot) frames=270 step=3 ;;
    system_information) desktop=$tmp/desktop.bmp size=(--size 640x480) frames=25
        extra=(--snapshot tests/golden/snapshot.txt) ;;
  esac
  rm -rf "$tmp/frames"; mkdir "$tmp/frames"
  "$render" --desktop "$desktop" "${size[@]}" --effect "$id" --dynamic 4 --seed 1 \
    --frames $frames "${extra[@]}" --out "$tmp/frames" >/dev/null
  args=(-loop 0 -kmax 30 -mixed)
  for ((f = 0; f < frames; f += step)); do
    png=$(printf '%s/frames/%04d.png' "$tmp" "$f")
    convert "$(printf '%s/frames/frame-%04d.bmp' "$tmp" "$f")" "$png"
    args+=(-d $((60 * step)) -lossy -q 60 "$png")
  done
  file=$(printf '%s/%02d-%s.webp' "$out" "$id" "${names[$id]//_/-}")
  img2webp "${args[@]}" -o "$file" >/dev/null 2>&1
  echo "$file"
done
