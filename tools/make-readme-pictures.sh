#!/usr/bin/env bash
# Renders the README's animated picture of each effect from the built-in
# sample desktop (scaled to 400 x 300) into docs/effects/.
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
  extra=()
  frames=120
  case $id in
    9) frames=200 ;;   # White brightens over many frames
    13) frames=20 ;;   # Black is black
    14) frames=300 ;;
    15) extra=(--snapshot tests/golden/snapshot.txt) ;;
  esac
  file=$(printf '%s/%02d-%s.webp' "$out" "$id" "${names[$id]}")
  "$render" --desktop "$tmp/small.png" --effect "$id" --dynamic 4 --seed 1 --frames $frames \
    --frame-ms 60 "${extra[@]}" --animation "$file" >/dev/null
  echo "$file"
done
