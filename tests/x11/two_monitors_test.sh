#!/usr/bin/env bash
# The program on a display of two monitors side by side (run it under
# tools/with-two-monitors.sh):
# - `quibex /s` covers both monitors with one window that says what it is;
#   a second `quibex /s` raises the first and ends with 0, the first going on;
# - the real XScreenSaver daemon runs one copy per monitor, each the full
#   saver over its monitor (Black: both monitors black, no miniature, no
#   name), and none is left after the daemon exits.
#
#   two_monitors_test.sh PATH/quibex
set -u
. "$(dirname "$0")/../common/steps.sh"
program=$1
work=$(mktemp -d /tmp/quibex-two-monitors.XXXXXX)
chmod 755 "$work"
daemon=
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  # Copies of this test's own program that the daemon left, by their ids.
  for pid in $(pgrep -u nobody -f "^$work/home/quibex" 2>/dev/null); do kill -KILL "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # name, then a command that must succeed
  local name=$1; shift
  if "$@"; then ok "$name"; else fail "$name"; fi
}

# settings FOLDER SPEED EFFECT: quibex/quibex.ini in FOLDER, one effect.
settings() {
  mkdir -p "$1/quibex"
  printf '[OPTION]\r\nSPEED=%s\r\nDYNAMIC=3\r\nCHANGE=15\r\n' "$2" >"$1/quibex/quibex.ini"
  printf 'SOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n' >>"$1/quibex/quibex.ini"
  printf '[LIST]\r\nLISTNUM=1\r\n000=%s\r\n' "$3" >>"$1/quibex/quibex.ini"
}

# The largest channel value of the screen's pixels in x, y, w, h: 0 when
# all of it is black.
brightest() {
  xwd -root -silent | convert xwd:- -crop "$3x$4+$1+$2" +repage -format '%[fx:int(255*maxima)]' info:
}

xsetroot -solid '#3A6EA5'

# ---- the program's own full screen
settings "$work/config" 7 10
export XDG_CONFIG_HOME=$work/config QUIBEX_BACKEND=x11 SDL_AUDIODRIVER=dummy
"$program" /s &
first=$!
saver_window() {
  window=$(xdotool search --name '^Screen Saver$' 2>/dev/null | head -1)
  [ -n "$window" ]
}
if wait_for 100 saver_window; then
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
  check "quibex /s covers both monitors: $geometry" [ "$geometry" = 2560x720+0+0 ]
  properties=$(xprop -id "$window" WM_CLASS _NET_WM_PID _NET_WM_NAME WM_NAME)
  check "its window names its class, process and title" grep -qzF \
    "WM_CLASS(STRING) = \"quibex\", \"quibex\"
_NET_WM_PID(CARDINAL) = $first
_NET_WM_NAME(UTF8_STRING) = \"Screen Saver\"
WM_NAME(STRING) = \"Screen Saver\"" <<<"$properties"
  # Another program's window over it, which the second start must undo.
  xmessage -geometry 200x100+100+100 over >/dev/null 2>&1 &
  cover=$!
  top_window() {  # the root's topmost child, in decimal
    top=$(xwininfo -root -children | awk '/child(ren)?:$/ {p=1; next} p && NF {print $1; exit}')
    echo $((top))
  }
  wait_for 50 bash -c "xdotool search --name '^xmessage$' >/dev/null 2>&1"
  sleep 0.2
  check "another program's window covers it" [ "$(top_window)" != "$window" ]
  timeout 10 "$program" /s
  check "a second quibex /s ends with 0" [ $? = 0 ]
  sleep 0.5
  check "the first keeps running" kill -0 "$first"
  check "the second start raised the first one's window" [ "$(top_window)" = "$window" ]
  kill "$cover" 2>/dev/null; wait "$cover" 2>/dev/null
  xdotool key a
else
  fail "quibex /s shows no window"
fi
wait_for 100 bash -c "! kill -0 $first 2>/dev/null"
kill "$first" 2>/dev/null
wait "$first"
check "the first ends with 0 on a key" [ $? = 0 ]

# ---- under the XScreenSaver daemon, as an unprivileged user
home=$work/home
mkdir -p "$home/.config"
cp "$program" "$home/quibex"
settings "$home/.config" 7 13  # Black at speed 7
cat >"$home/.xscreensaver" <<EOF
mode: one
selected: 0
timeout: 1:00:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
programs: $home/quibex \n
EOF
chown -R nobody "$home"
as_nobody() {
  runuser -u nobody -- env -u XDG_CONFIG_HOME HOME="$home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy "$@"
}
as_nobody xscreensaver -no-splash >"$work/daemon.log" 2>&1 &
daemon=$!
copies() { pgrep -u nobody -f "^$home/quibex" | wc -l; }
copies_are() { [ "$(copies)" = "$1" ]; }
if wait_for 100 as_nobody xscreensaver-command -time >/dev/null 2>&1; then
  as_nobody xscreensaver-command -activate >/dev/null 2>&1
  check "the daemon starts two copies" wait_for 100 copies_are 2
  # Black draws every 5 ms; a miniature or a name would show by now.
  sleep 1.5
  check "two copies are running" [ "$(copies)" = 2 ]
  panes=$(xdotool search --name '^Preview$' 2>/dev/null | while read -r w; do
    xwininfo -id "$w" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'; done | sort | tr '\n' ' ')
  check "each copy's window is its monitor's size: $panes" [ "$panes" = "1280x720 1280x720 " ]
  left=$(brightest 0 0 1280 720) right=$(brightest 1280 0 1280 720)
  check "the first monitor is black: $left" [ "$left" = 0 ]
  check "the second monitor is black: $right" [ "$right" = 0 ]
  as_nobody xscreensaver-command -exit >/dev/null 2>&1
  check "no copy is left after the daemon exits" wait_for 100 copies_are 0
else
  fail "the XScreenSaver daemon did not answer"
  cat "$work/daemon.log"
fi
wait_for 50 bash -c "! kill -0 $daemon 2>/dev/null"

tally
