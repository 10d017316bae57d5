#!/usr/bin/env bash
# Runs a command with DISPLAY set to a display of two 1280 x 720 monitors
# side by side: a Xephyr with two screens joined by Xinerama, inside an Xvfb
# of its own (Xvfb alone cannot lay two monitors side by side). RandR is off,
# so that every program (Wine, XScreenSaver) reads the monitors from
# Xinerama. Anyone on this machine may connect (the daemon's tests run it as
# another user). Both servers pick their own display numbers and are
# stopped afterwards. The exit code is the command's.
set -u
fifo=$(mktemp -u /tmp/with-two-monitors.XXXXXX)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
stop() {
  [ -n "${xephyr:-}" ] && kill "$xephyr" 2>/dev/null && wait "$xephyr" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
}
started() {  # the display number a server wrote on fd 3, or "" after 10 s
  local n=
  read -r -t 10 n <&3
  echo "$n"
}
Xvfb -displayfd 3 -screen 0 2560x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
outer=$(started)
if [ -z "$outer" ]; then
  echo "with-two-monitors.sh: Xvfb did not start" >&2
  stop; exit 1
fi
DISPLAY=:$outer Xephyr -displayfd 3 -ac -nolisten tcp -noreset +xinerama -extension RANDR \
  -screen 1280x720+0+0 -screen 1280x720+1280+0 >/dev/null 2>&1 &
xephyr=$!
inner=$(started)
exec 3<&-
if [ -z "$inner" ]; then
  echo "with-two-monitors.sh: Xephyr did not start" >&2
  stop; exit 1
fi
export DISPLAY=:$inner
"$@"
rc=$?
stop
exit $rc
