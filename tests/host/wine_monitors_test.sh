#!/usr/bin/env bash
# The Windows build's full-screen saver under Wine on two monitors side by
# side (run it under tools/with-two-monitors.sh): its window covers the
# whole virtual screen, 2560 x 720, not the primary monitor alone.
#
#   wine_monitors_test.sh TOOLS_DIR PATH/quibex.scr
set -u
tools=$1 scr=$2
. "$(dirname "$0")/../common/wine_saver.sh"
# Wine's processes of one prefix share one desktop, set up for the display
# its first process found: the test waits until none is left of another
# display's run.
prefix=${QUIBEX_WINEPREFIX:-$(cd "$(dirname "$scr")" && pwd)/wineprefix}
WINEPREFIX=$prefix timeout 30 wineserver -w
start_wine_saver "$tools" "$scr"
geometry=
if [ -n "$window" ]; then
  sleep 0.5
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
  xdotool key a
fi
for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill "$saver" 2>/dev/null
wait "$saver"
if [ "$geometry" = 2560x720+0+0 ]; then
  echo "ok   quibex.scr /s covers both monitors"
else
  echo "FAIL quibex.scr /s window: ${geometry:-none}, expected 2560x720+0+0"
  exit 1
fi
