#!/usr/bin/env bash
# The full-screen saver on a headless sway with two outputs side by side
# (HEADLESS-1 1024x768 at scale 1, HEADLESS-2 1600x1200 at scale 2) and no
# XWayland, as a user starts it there (`quibex /s`):
# - Black covers both outputs; Small Hole shows each output's own desktop
#   colour, copied before the saver's surfaces appeared; the same through
#   the desktop portal's Screenshot call (xdg-desktop-portal-wlr, with
#   -gtk for the permission, granted beforehand) in a D-Bus session of the
#   test's own; none of it with desktop grabbing off in ~/.xscreensaver;
# - on the scale-2 output the saver's pixels show one for one;
# - a second `quibex /s` in the session ends at once, the first going on;
# - a key, a button and a 10-pixel move end it, a 2-pixel move does not,
#   nor a 3-pixel move where both outputs are at scale 1;
#   the seat has a pointer and a keyboard only while a virtual device
#   exists, so each step brings its capability anew;
# - SIGTERM ends it by that signal;
# - on a sway nested in that one, whose outputs are windows of the outer
#   one, an output closed while the saver runs is let go and the saver
#   goes on covering the other; an output added is covered; the nested
#   sway ending ends the saver with 1;
# - with no compositor at WAYLAND_DISPLAY it says so and ends with 1;
# - `quibex -idle` (sway has KDE's idle protocol) starts the saver when the
#   session is idle, again after a key ended it, and SIGTERM ends both;
# - the settings dialog (`quibex -c`) shows as a window of the session's,
#   through GTK's Wayland backend; with no compositor it says so.
# sway refuses to run as root: as root, the compositor and its clients run
# as nobody.
#
#   sway_test.sh PATH/quibex PATH/wayland_client
set -u
. "$(dirname "$0")/../common/steps.sh"
. "$(dirname "$0")/session.sh"
needs sway grim wtype convert
session_folder sway
cp "$1" "$work/quibex"
cp "$2" "$work/wayland_client"
session_user
sway_pid= painter= saver= inner= bus=
cleanup() {
  [ -n "$bus" ] && kill "$(cat "$work/bus.address.pid")" 2>/dev/null && wait "$bus" 2>/dev/null
  [ -n "$saver" ] && kill -KILL "$saver" 2>/dev/null
  [ -n "$inner" ] && kill "$inner" 2>/dev/null && wait "$inner" 2>/dev/null
  [ -n "$painter" ] && kill "$painter" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=wayland-1
client() { "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display "$@"; }

cat >"$work/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 mode 1024x768 position 0 0
output HEADLESS-2 mode 1600x1200 position 1024 0 scale 2
exec touch $work/ready
CONF
run_sway "$work" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 &
sway_pid=$!
wait_for 100 test -e "$work/ready" || { echo "FAIL sway did not start"; cat "$work/sway.log"; exit 1; }

# The desktop: each output its own colour.
"${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=wayland-1 "$work/wayland_client" paint \
  3A6EA5 C04020 >"$work/paint.out" &
painter=$!
wait_for 50 grep -q ready "$work/paint.out" || { echo "FAIL the desktop was not painted"; exit 1; }

# shot OUTPUT: the output's picture, as grim takes it, in $work/OUTPUT.png.
shot() { client grim -o "$1" "$work/$1.png" 2>/dev/null; }
# colour OUTPUT: the colour most of the output shows, as RRGGBB.
colour() {
  shot "$1" && convert "$work/$1.png" -alpha off -scale 1x1\! -format '%[hex:u.p{0,0}]' info: 2>/dev/null |
    tail -c 6
}
# brightest OUTPUT: the largest channel value on the output, 0 when all black.
brightest() {
  shot "$1" && convert "$work/$1.png" -alpha off -format '%[fx:int(255*maxima)]' info:
}
outputs=(HEADLESS-1 HEADLESS-2)
black() {
  local output
  for output in "${outputs[@]}"; do [ "$(brightest "$output")" = 0 ] || return 1; done
}
running() { kill -0 "$saver" 2>/dev/null; }

# start EFFECT: the saver with that effect alone; its standard error in
# $work/saver.err.
start() {
  "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display "$work/quibex" /s -effects "$1" \
    -speed 7 2>"$work/saver.err" &
  saver=$!
}
# ended: it ends within 5 s; its status in $status.
ended() {
  wait_for 50 sh -c "! kill -0 $saver 2>/dev/null" || return 1
  wait "$saver"
  status=$?
  saver=
}
stop() { [ -n "$saver" ] && kill "$saver" 2>/dev/null && wait "$saver" 2>/dev/null; saver=; }

# ---- covering both outputs, with the desktop copied before
[ "$(colour HEADLESS-1)" = 3A6EA5 ] && [ "$(colour HEADLESS-2)" = C04020 ] ||
  fail "the test's desktop shows its colours"

start 13
if wait_for 100 black; then ok "Black covers both outputs"; else fail "Black covers both outputs"; fi
sleep 0.5
if running; then ok "the saver stays up"; else fail "the saver stays up"; fi
if client timeout 5 "$work/quibex" /s -effects 13 2>/dev/null && running; then
  ok "a second start in the session ends with 0, the first going on"
else
  fail "a second start in the session ends with 0, the first going on"
fi
stop

# Small Hole is a magnifier over black: its hole shows the desktop, on each
# output that output's own colour, and nothing else shows.
colours() {  # OUTPUT: the colours the output shows, one a line
  shot "$1" && convert "$work/$1.png" -alpha off -unique-colors -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}
hole_shows() {
  local one two
  one=$(colours HEADLESS-1) two=$(colours HEADLESS-2)
  [ -z "$(printf '%s\n' $one | grep -v -e 000000 -e 3A6EA5)" ] &&
    [ -z "$(printf '%s\n' $two | grep -v -e 000000 -e C04020)" ] || { echo "other colours: $one / $two"; return 2; }
  printf '%s\n' $one $two | grep -q -e 3A6EA5 -e C04020
}
# own_desktops_step TENTHS NAME: the step NAME, that within TENTHS tenths
# of a second Small Hole shows the outputs' own desktops, as copied from
# the screen (not the sample desktop).
own_desktops_step() {
  start 3
  if wait_for "$1" hole_shows && running && ! grep -q "sample desktop" "$work/saver.err"; then
    ok "$2"
  else
    fail "$2"
    cat "$work/saver.err"
  fi
  stop
}
own_desktops_step 50 "Small Hole shows each output's own desktop in its hole"

# With desktop grabbing off in XScreenSaver's preferences the screen is
# never read: the hole shows the sample desktop, none of the outputs' own.
printf 'grabDesktopImages:\tFalse\nchooseRandomImages:\tFalse\n' >"$work/.xscreensaver"
chmod 644 "$work/.xscreensaver"
sample_shows() {
  local seen
  seen=$(colours HEADLESS-1; colours HEADLESS-2)
  ! printf '%s\n' $seen | grep -q -e 3A6EA5 -e C04020 && printf '%s\n' $seen | grep -qv 000000
}
start 3
if wait_for 50 sample_shows && running; then
  ok "with grabDesktopImages off, Small Hole shows no output's own desktop"
else
  fail "with grabDesktopImages off, Small Hole shows no output's own desktop"
fi
stop
rm -f "$work/.xscreensaver"

# The portal's session: the portals inherit the bus's environment;
# xdg-desktop-portal-wlr needs PipeWire, and writes grim's picture to a
# fixed file, which the saver removes once read.
portal_tools=(dbus-run-session gdbus pipewire /usr/libexec/xdg-desktop-portal
              /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk)
missing=
for tool in "${portal_tools[@]}"; do command -v "$tool" >/dev/null || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  echo "skip the desktop portal: missing$missing (make deps)"
else
  cat >"$work/bus.sh" <<'BUS'
#!/bin/sh
pipewire >/dev/null 2>&1 &
pw=$!
# Ending this script ends the session: dbus-run-session then stops the
# bus, and the portals with it.
trap 'kill $pw $rest; wait $pw; exit 0' TERM
for i in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
  --object-path /org/freedesktop/impl/portal/PermissionStore \
  --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
  screenshot true screenshot '' "['yes']" >/dev/null
echo $$ >"$1.pid"
echo "$DBUS_SESSION_BUS_ADDRESS" >"$1"
sleep 600 &
rest=$!
wait
BUS
  chmod 755 "$work/bus.sh"
  "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display XDG_CURRENT_DESKTOP=sway \
    dbus-run-session -- "$work/bus.sh" "$work/bus.address" >/dev/null 2>&1 &
  bus=$!
  if wait_for 100 test -s "$work/bus.address"; then
    session_env+=(DBUS_SESSION_BUS_ADDRESS="$(cat "$work/bus.address")" QUIBEX_WAYLAND_CAPTURE=portal)
    own_desktops_step 100 "through the desktop portal, Small Hole shows each output's own desktop"
    unset 'session_env[-1]' 'session_env[-1]'
  else
    fail "the desktop portal's D-Bus session did not start"
  fi
  kill "$(cat "$work/bus.address.pid")"; wait "$bus" 2>/dev/null; bus=
fi

# ---- the scale-2 output shows its own pixels: its desktop is columns one
# pixel wide, and Cragy Vsync, which rolls the picture up and down over
# black, keeps them one pixel wide; a picture at scale 1 would lose every
# second column, and its enlargement would show none.
kill "$painter"; wait "$painter" 2>/dev/null
"${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display "$work/wayland_client" paint \
  3A6EA5 stripes:2 >"$work/paint.out" &
painter=$!
wait_for 50 grep -q ready "$work/paint.out" || fail "the striped desktop was painted"
# change COLUMNS: how much the picture differs from itself moved by COLUMNS.
change() {
  convert "$work/HEADLESS-2.png" -alpha off \( +clone -roll +"$1"+0 \) -compose difference \
    -composite -format '%[fx:mean]' info:
}
# A black row is the saver's: the striped desktop has none.
sharp() {
  shot HEADLESS-2 || return 1
  [ "$(convert "$work/HEADLESS-2.png" -alpha off -scale 1x1200\! -format '%[fx:minima]' info:)" = 0 ] ||
    return 1
  local one two
  one=$(change 1) two=$(change 2)
  awk -v one="$one" -v two="$two" 'BEGIN { exit !(one > 0.05 && one > 4 * two) }'
}
start 10
if wait_for 50 sharp && running; then
  ok "the scale-2 output shows the saver's pixels one for one"
else
  fail "the scale-2 output shows the saver's pixels one for one (moved by 1: $(change 1), by 2: $(change 2))"
fi
stop

# ---- input: each case starts Black, does its step once the outputs are
# black, and expects the saver to end (or not)
while read -r name ends step; do
  start 13
  wait_for 100 black || { fail "$name: the saver did not cover the outputs"; stop; continue; }
  eval "client $step" >/dev/null 2>&1
  if [ "$ends" = yes ]; then
    if ended && [ "$status" = 0 ]; then ok "$name ends it"; else fail "$name ends it"; fi
  else
    sleep 1
    if running; then ok "$name does not end it"; else fail "$name does not end it"; fi
  fi
  stop
done <<CASES
a_key               yes  wtype -s 300 x
a_2-pixel_move      no   $work/wayland_client pointer 2 0
a_10-pixel_move     yes  $work/wayland_client pointer 10 0
a_left_button       yes  $work/wayland_client pointer 0 0 272
CASES
# The movement is counted in the screen's pixels, those of the largest
# output scale: with both outputs at scale 1, a 3-pixel move does not end
# it either (at scale 2 it is 6 pixels, and does).
sway_ipc() { client swaymsg -s "$(ls "$work"/run/sway-ipc.*."$sway_pid".sock)" "$@"; }
sway_ipc output HEADLESS-2 scale 1 >/dev/null
start 13
if wait_for 100 black; then
  client "$work/wayland_client" pointer 3 0 >/dev/null 2>&1
  sleep 1
  if running; then ok "at scale 1, a 3-pixel move does not end it"; else fail "at scale 1, a 3-pixel move does not end it"; fi
else
  fail "at scale 1, the saver covers the outputs"
fi
stop
sway_ipc output HEADLESS-2 scale 2 >/dev/null
kill -0 "$sway_pid" || fail "sway survived the input steps"

# ---- ends
start 13
wait_for 100 black
kill -TERM "$saver"
if ended && [ "$status" = 143 ]; then ok "SIGTERM ends it by the signal"; else fail "SIGTERM ends it by the signal (status ${status:-none})"; fi

# No compositor there, or no runtime folder to look for one in: one line
# of ours, none of the library's, and 1.
for case in "XDG_RUNTIME_DIR=$work/run|no Wayland compositor answers at wayland-9" \
            "XDG_RUNTIME_DIR=|XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found at wayland-9"; do
  runtime=${case%%|*} said=${case#*|}
  message=$("${as_user[@]}" "${session_env[@]}" "$runtime" WAYLAND_DISPLAY=wayland-9 "$work/quibex" /s 2>&1)
  status=$?
  if [ "$status" = 1 ] && [ "$(printf '%s\n' "$message" | wc -l)" = 1 ] &&
     printf '%s' "$message" | grep -q "$said"; then
    ok "with no compositor ($runtime) it says so and ends with 1"
  else
    fail "with no compositor ($runtime) it says so and ends with 1 (status $status: $message)"
  fi
done

# ---- the settings dialog
"${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display "$work/quibex" -c 2>/dev/null &
dialog=$!
dialog_shown() { sway_ipc -t get_tree | grep -q '"app_id": "quibex"'; }
if wait_for 100 dialog_shown; then ok "the settings dialog shows"; else fail "the settings dialog shows"; fi
kill "$dialog"; wait "$dialog" 2>/dev/null
message=$("${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=wayland-9 "$work/quibex" -c 2>&1)
status=$?
if [ "$status" = 255 ] && printf '%s' "$message" | grep -q "cannot reach the Wayland compositor wayland-9"; then
  ok "the dialog with no compositor says so"
else
  fail "the dialog with no compositor says so (status $status: $message)"
fi

# ---- the resident mode: 0.02 minutes is 1.2 s
"${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY=$display "$work/quibex" -idle 0.02 -effects 13 \
  2>"$work/idle.err" &
resident=$!
not_black() { ! black; }
if wait_for 100 black && client wtype -s 300 x && wait_for 50 not_black && wait_for 100 black; then
  ok "-idle starts the saver when idle, and again after a key"
else
  fail "-idle starts the saver when idle, and again after a key: $(cat "$work/idle.err")"
fi
saver=$resident
kill -TERM "$resident"
if ended && [ "$status" = 0 ] && wait_for 30 not_black; then
  ok "SIGTERM ends -idle and its saver"
else
  fail "SIGTERM ends -idle and its saver (status ${status:-none}: $(cat "$work/idle.err"))"
fi

# ---- outputs that go and come, on a nested sway
sway_ipc 'for_window [app_id="wlroots"] floating enable' >/dev/null
mkdir -p "$work/inner"
cat >"$work/inner/sway.conf" <<CONF
xwayland disable
output WL-1 mode 1024x768 position 0 0
output WL-2 mode 1600x1200 position 1024 0 scale 2
exec touch $work/inner/ready
CONF
[ "$(id -u)" = 0 ] && chown -R nobody "$work/inner"
run_sway "$work/inner" WAYLAND_DISPLAY=wayland-1 WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2 &
inner=$!
if wait_for 100 test -e "$work/inner/ready"; then
  display=wayland-2 outputs=(WL-1 WL-2)
  inner_ipc() { client swaymsg -s "$(ls "$work"/run/sway-ipc.*."$inner".sock)" "$@" >/dev/null; }
  start 13
  wait_for 100 black || fail "Black covers both nested outputs"
  display=wayland-1 sway_ipc '[title="wlroots - WL-2"] kill' >/dev/null
  outputs=(WL-1)
  sleep 1
  if running && black; then ok "an output that goes is let go"; else fail "an output that goes is let go"; fi
  inner_ipc create_output
  outputs=(WL-1 WL-3)
  if wait_for 50 black && running; then ok "an output that comes is covered"; else fail "an output that comes is covered"; fi
  # The compositor itself goes: one line, and 1, as when an X server goes.
  kill "$inner"; wait "$inner" 2>/dev/null; inner=
  if ended && [ "$status" = 1 ] && grep -q "the Wayland compositor has gone" "$work/saver.err"; then
    ok "a compositor that goes ends the saver with 1"
  else
    fail "a compositor that goes ends the saver with 1 (status ${status:-none}: $(cat "$work/saver.err"))"
  fi
  stop
  display=wayland-1 outputs=(HEADLESS-1 HEADLESS-2)
else
  fail "the nested sway did not start"
fi

tally
