#!/usr/bin/env bash
# make run: the saver full-screen on the current X display when there is
# one (any key or mouse movement ends it); otherwise a demo rendered from
# the built-in sample desktop through the headless display, written to out/.
set -eu
build=${1:-build}
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  config=${XDG_CONFIG_HOME:-}
  [ "${config#/}" != "$config" ] || config=$HOME/.config
  options=()
  if [ ! -f "$config/quibex/quibex.ini" ]; then
    # Nothing chosen yet (quibex -c chooses): every effect plays in turn,
    # here quicker than the defaults; the options are not saved.
    options=(-speed 6 -dynamic 3 -change 1)
    echo "No settings yet (quibex -c sets them): every effect plays in turn."
  fi
  echo "Running the saver full-screen on $DISPLAY: any key or mouse movement ends it."
  QUIBEX_BACKEND=x11 "$build/quibex" "${options[@]}" /s
  exit
fi
mkdir -p out
render=$(find "$build" -name quibex-render -type f -perm -u+x | head -n 1)
"$render" --write-desktop out/desktop.bmp >/dev/null
convert out/desktop.bmp out/desktop.png 2>/dev/null || true
"$render" --playlist 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15 --frames 960 --switch-every 60 \
  --dynamic 3 --seed 1 --size 640x480 --animation out/demo.webp >/dev/null
echo "No display: rendered the sample desktop to $(pwd)/out/desktop.png"
echo "and every effect in turn to $(pwd)/out/demo.webp (open it in a browser)."
