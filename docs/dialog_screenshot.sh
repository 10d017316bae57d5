#!/usr/bin/env bash
# Makes docs/dialog.png: the settings dialog of the Linux build, shown with
# GTK on an Xvfb display of its own and cut out of a picture of the screen.
#
#   docs/dialog_screenshot.sh build/quibex
set -eu
here=$(cd "$(dirname "$0")" && pwd)
quibex=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ -z "${QUIBEX_SHOT_DISPLAY:-}" ]; then
  exec env QUIBEX_SHOT_DISPLAY=1 "$here/../tools/with-xvfb.sh" "$0" "$quibex"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home QUIBEX_DIALOGS=gtk
mkdir -p "$home/quibex"
printf '%s' $'[OPTION]\r\nSPEED=5\r\nDYNAMIC=4\r\nCHANGE=7\r\nSOUND_STARTUP=/usr/share/sounds/start.wav\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=2\r\n002=11\r\n003=7\r\n004=14\r\n005=15\r\nLISTNUM=6\r\n' \
  > "$home/quibex/quibex.ini"
"$quibex" -c &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^QUIBEX - ' | head -1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$here/dialog.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "wrote $here/dialog.png (${WIDTH}x${HEIGHT})"
