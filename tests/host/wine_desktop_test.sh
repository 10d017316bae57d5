#!/usr/bin/env bash
# The Windows build's saver under Wine over a desktop of known colours on
# two monitors side by side (run it under tools/with-two-monitors.sh): the
# root is red on the left monitor and blue on the right, each with a square
# of the other colour in its middle.
# - Bird Eye's first frames show that desktop at every monitor's place, not
#   black (the frame is the capture, scrolled by at most 15 pixels a frame
#   at dynamic 0; the points looked at are far from every edge).
# - With no quibex.ini the saver plays every effect in turn (one each half
#   second: Virus to Fling Desktop in the first seconds, each showing part
#   of the desktop); a saver with nothing to play shows black.
#
#   wine_desktop_test.sh TOOLS_DIR PATH/quibex.scr
set -u
tools=$1 scr=$2
failures=0 passed=0
. "$(dirname "$0")/../common/wine_saver.sh"
prefix=${QUIBEX_WINEPREFIX:-$(cd "$(dirname "$scr")" && pwd)/wineprefix}
WINEPREFIX=$prefix timeout 30 wineserver -w
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bitmap's set bits take -fg: the left monitor and the right one's
# square.
convert -size 2560x720 xc:white -fill black -draw 'rectangle 0,0 1279,719' \
  -fill white -draw 'rectangle 590,310 690,410' -fill black -draw 'rectangle 1870,310 1970,410' \
  "$work/desktop.xbm"
xsetroot -bitmap "$work/desktop.xbm" -fg '#ff0000' -bg '#0000ff'

pixel() {  # x y: the screenshot's colour there, as #rrggbb
  convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6 | tr A-F a-f | sed 's/^/#/'
}

report() {  # name, got, expected
  if [ "$2" = "$3" ]; then
    echo "ok   $1"; passed=$((passed + 1))
  else
    echo "FAIL $1: $2, expected $3"; failures=$((failures + 1))
  fi
}

# Starts the saver, takes a screenshot once it has drawn, and ends it.
shoot() {
  xdotool mousemove 1 1
  start_wine_saver "$tools" "$scr"
  sleep 2.5
  import -window root "$work/shot.png"
  xdotool key a
  for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
  kill "$saver" 2>/dev/null
  wait "$saver" 2>/dev/null
}

ini=$(wine_settings_file "$scr")
mkdir -p "$(dirname "$ini")"
rm -f "$ini"
printf '[OPTION]\r\nSPEED=0\r\nDYNAMIC=0\r\nCHANGE=15\r\n[LIST]\r\n000=6\r\nLISTNUM=1\r\n' >"$ini"
shoot
report "Bird Eye: the left monitor's red" "$(pixel 300 360)" "#ff0000"
report "Bird Eye: the left monitor's square" "$(pixel 640 360)" "#0000ff"
report "Bird Eye: the right monitor's blue" "$(pixel 2260 360)" "#0000ff"
report "Bird Eye: the right monitor's square" "$(pixel 1920 360)" "#ff0000"

rm -f "$ini"
shoot
shown=$(convert "$work/shot.png" -format '%[fx:maxima.r+maxima.b > 0 ? 1 : 0]' info:)
report "no quibex.ini: the saver plays over the desktop" "$shown" 1
rm -f "$ini"

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
