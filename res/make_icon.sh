#!/usr/bin/env bash
# Draws quibex.ico (32x32 and 16x16): a screen whose picture breaks into
# tiles that fall out of it. Run it again after changing the design; the
# .ico is committed so that builds need no ImageMagick.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 32x32 xc:none \
  -fill '#404040' -draw 'rectangle 1,2 30,24' \
  -fill '#c0c0c0' -draw 'rectangle 2,3 29,23' \
  -fill '#000080' -draw 'rectangle 4,5 27,21' \
  -fill '#008080' -draw 'rectangle 4,5 15,12' \
  -fill '#00a0a0' -draw 'rectangle 16,5 27,12' \
  -fill '#000080' -draw 'rectangle 12,22 19,29' \
  -fill '#c0c0c0' -draw 'rectangle 10,25 21,27' \
  -fill '#00ff00' -draw 'rectangle 6,15 10,19' \
  -fill '#000000' -draw 'rectangle 20,14 27,21' \
  -fill '#ffff00' -draw 'rectangle 23,24 30,31' \
  -fill '#808000' -draw 'rectangle 23,30 30,31' \
  "$tmp/32.png"
convert "$tmp/32.png" -filter point -resize 16x16 "$tmp/16.png"
convert "$tmp/32.png" "$tmp/16.png" -define icon:format=bmp quibex.ico
