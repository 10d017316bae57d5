#!/usr/bin/env bash
# The full-screen saver on a headless weston, which has no layer shell, no
# screen copy and no seat: the saver covers the output with a fullscreen
# toplevel (the desktop shell's panel included), shows the sample desktop
# with one line saying why, and SIGTERM ends it by that signal. `quibex -idle`
# says that it cannot watch the session there, and ends with 1.
#
#   weston_test.sh PATH/quibex
set -u
. "$(dirname "$0")/../common/steps.sh"
. "$(dirname "$0")/session.sh"
needs weston weston-screenshooter convert
session_folder weston
mkdir -m 700 "$work/shots"
session_env+=(WAYLAND_DISPLAY=wl-test)
weston_pid= saver=
cleanup() {
  [ -n "$saver" ] && kill -KILL "$saver" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --debug lets weston-screenshooter in; without pixman the headless output
# renders nothing.
"${session_env[@]}" weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
  --socket=wl-test --debug --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_for 100 test -S "$work/run/wl-test" || { echo "FAIL weston did not start"; cat "$work/weston.log"; exit 1; }
sleep 0.5

# brightest: the largest channel value on the output, 0 when all black.
brightest() {
  rm -f "$work/shots/"*.png
  (cd "$work/shots" && "${session_env[@]}" weston-screenshooter >/dev/null 2>&1) || return 1
  convert "$work/shots/"*.png -alpha off -format '%[fx:int(255*maxima)]' info: 2>/dev/null
}
black() { [ "$(brightest)" = 0 ]; }
ended() {
  wait_for 50 sh -c "! kill -0 $saver 2>/dev/null" || return 1
  wait "$saver"
  status=$?
  saver=
}

[ "$(brightest)" != 0 ] || fail "weston's own desktop is not black"
"${session_env[@]}" "$1" /s -effects 13 -speed 7 2>"$work/saver.err" &
saver=$!
if wait_for 100 black; then ok "Black covers the output, panel included"; else fail "Black covers the output, panel included"; fi
if grep -q "no picture of the desktop (the compositor offers no screen copy;" "$work/saver.err" &&
   [ "$(wc -l <"$work/saver.err")" = 1 ]; then
  ok "without a screen copy it says why in one line"
else
  fail "without a screen copy it says why in one line: $(cat "$work/saver.err")"
fi
kill -TERM "$saver"
if ended && [ "$status" = 143 ]; then ok "SIGTERM ends it by the signal"; else fail "SIGTERM ends it by the signal (status ${status:-none})"; fi

message=$("${session_env[@]}" timeout 10 "$1" -idle 5 2>&1)
status=$?
if [ "$status" = 1 ] && printf '%s' "$message" | grep -q "does not tell when the session is idle"; then
  ok "-idle says it cannot, and ends with 1"
else
  fail "-idle says it cannot, and ends with 1 (status $status: $message)"
fi

tally
