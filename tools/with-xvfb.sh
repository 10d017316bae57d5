#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb server of its own, on a display
# number the server picks itself (-displayfd), so that runs side by side never
# race for one; the server is stopped afterwards. The exit code is the
# command's.
set -u
fifo=$(mktemp -u /tmp/with-xvfb.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
n=
read -r -t 10 n <"$fifo"
rm -f "$fifo"
if [ -z "$n" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  kill $xvfb 2>/dev/null
  exit 1
fi
export DISPLAY=:$n
"$@"
rc=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
exit $rc
