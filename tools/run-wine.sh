#!/usr/bin/env bash
# make run-wine: quibex.scr /s under Wine on the current display; without
# one, on an Xvfb display of its own, with a screenshot of the running saver
# written to out/wine-saver.png.
set -eu
build=${1:-build-win}
here=$(cd "$(dirname "$0")" && pwd)
scr=$(cd "$build" && pwd)/quibex.scr
if [ -n "${DISPLAY:-}" ]; then
  echo "Running quibex.scr /s under Wine on $DISPLAY: any key or mouse movement ends it."
  exec "$here/wine-exec.sh" "$scr" /s
fi
mkdir -p out
out=$(pwd)/out/wine-saver.png
"$here/with-xvfb.sh" bash -c '
  xsetroot -solid "#3a6ea5" 2>/dev/null || true
  "$0" "$1" /s & saver=$!
  for _ in $(seq 150); do xdotool search --name "^Screen Saver$" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 4
  import -window root "$2"
  xdotool key a
  wait $saver' "$here/wine-exec.sh" "$scr" "$out"
echo "No display: ran quibex.scr on a virtual one; screenshot in $out"
