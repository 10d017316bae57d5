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
for tool in sway Xwayland weston-terminal grim convert; do
  command -v $tool >/dev/null || { echo "skipped: $tool is not installed (make deps)"; exit 77; }
done
failures=0 passed=0
work=$(mktemp -d /tmp/quibex-xwayland.XXXXXX)
chmod 755 "$work"
cp "$1" "$work/quibex"
mkdir -m 700 "$work/run"
mkdir -p "$work/config/quibex"
printf 'SOUND_STARTUP=NO\r\n' >"$work/config/quibex/quibex.ini"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
sway_pid= terminal= saver=
cleanup() {
  [ -n "$saver" ] && kill -KILL "$saver" 2>/dev/null
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ok() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
session_env=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run"
             XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY=wayland-1)
client() { "${as_user[@]}" "${session_env[@]}" "$@"; }

cat >"$work/sway.conf" <<CONF
output HEADLESS-1 mode 1024x768 position 0 0
exec sh -c 'echo \$DISPLAY >$work/display; touch $work/ready'
CONF
"${as_user[@]}" "${session_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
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

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
