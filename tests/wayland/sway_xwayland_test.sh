#!/usr/bin/env bash
# The saver on a headless sway with XWayland and a Wayland terminal that
# has the keyboard:
# - with QUIBEX_BACKEND=x11 it runs through XWayland, and the focus it
#   gives itself on mapping, which the compositor takes back at once, is
#   no loss of activation: it stays up;
# - `quibex /s` with both DISPLAY and WAYLAND_DISPLAY set runs on the
#   compositor itself and covers the output.
# sway's XWayland takes the first free X display number: this test starts
# it only for itself, and it goes when sway ends.
#
#   sway_xwayland_test.sh PATH/quibex
set -u
. "$(dirname "$0")/../common/steps.sh"
. "$(dirname "$0")/session.sh"
needs sway Xwayland weston-terminal grim convert
session_folder xwayland
cp "$1" "$work/quibex"
session_user
session_env+=(WAYLAND_DISPLAY=wayland-1)
sway_pid= terminal= saver=
cleanup() {
  [ -n "$saver" ] && kill -KILL "$saver" 2>/dev/null
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
client() { "${as_user[@]}" "${session_env[@]}" "$@"; }

cat >"$work/sway.conf" <<CONF
output HEADLESS-1 mode 1024x768 position 0 0
exec sh -c 'echo \$DISPLAY >$work/display; touch $work/ready'
CONF
run_sway "$work" WLR_BACKENDS=headless &
sway_pid=$!
wait_for 100 test -e "$work/ready" || { echo "FAIL sway did not start"; exit 1; }
# The X display sway's XWayland serves, as sway's own commands see it.
x_display=$(cat "$work/display")
[ -n "$x_display" ] || { echo "skipped: sway started no XWayland"; exit 77; }

"${as_user[@]}" "${session_env[@]}" weston-terminal >/dev/null 2>&1 &
terminal=$!
focused_terminal() {
  client swaymsg -s "$(ls "$work"/run/sway-ipc.*.sock)" -t get_tree | grep -q '"app_id": "org.freedesktop.weston.wayland-terminal"'
}
wait_for 50 focused_terminal || fail "the terminal shows"

"${as_user[@]}" "${session_env[@]}" DISPLAY="$x_display" QUIBEX_BACKEND=x11 "$work/quibex" /s -effects 13 &
saver=$!
sleep 2
if kill -0 "$saver" 2>/dev/null; then
  ok "through XWayland, the saver stays up beside a focused terminal"
else
  fail "through XWayland, the saver stays up beside a focused terminal"
fi
kill "$saver"; wait "$saver" 2>/dev/null; saver=

black() {
  client grim -o HEADLESS-1 "$work/shot.png" 2>/dev/null &&
    [ "$(convert "$work/shot.png" -alpha off -format '%[fx:int(255*maxima)]' info:)" = 0 ]
}
"${as_user[@]}" "${session_env[@]}" DISPLAY="$x_display" "$work/quibex" /s -effects 13 &
saver=$!
if wait_for 100 black && kill -0 "$saver" 2>/dev/null; then
  ok "with both displays set, it covers the output on the compositor"
else
  fail "with both displays set, it covers the output on the compositor"
fi
kill "$saver"; wait "$saver" 2>/dev/null; saver=

tally
