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
names=(virus dorodoro tile-break small-hole hot fling-desktop bird-eye raster-man typoon white
       cragy-vsync snow x-zone black dot system-information)
for id in "${!names[@]}"; do
  desktop=$tmp/small.png size=() extra=() frames=90 step=1
  case $id in
    9) frames=240 step=3 ;;   # White brightens over many frames
    13) frames=2 ;;           # Black is black
    14) frames=270 step=3 ;;
    15) desktop=$tmp/desktop.bmp size=(--size 640x480) frames=25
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
  file=$(printf '%s/%02d-%s.webp' "$out" "$id" "${names[$id]}")
  img2webp "${args[@]}" -o "$file" >/dev/null 2>&1
  echo "$file"
done
