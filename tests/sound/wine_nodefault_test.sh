#!/usr/bin/env bash
# Under Wine, every sound call of a full-screen run (start, switches every
# 500 ms, exit) carries SND_NODEFAULT, so that "NO", which names no file,
# never becomes the system's default sound; and quibex.scr calls
# SetErrorMode (the drive walk runs with critical-error boxes off).
#
#   wine_nodefault_test.sh TOOLS_DIR PATH/quibex.scr
set -u
tools=$1 scr=$2
. "$(dirname "$0")/../common/wine_saver.sh"
log=$(mktemp /tmp/quibex-winmm-XXXXXX)
trap 'rm -f "$log"' EXIT
failures=0

if ! i686-w64-mingw32-objdump -p "$scr" | grep -q '\bSetErrorMode\b'; then
  echo "FAIL quibex.scr does not import SetErrorMode"; failures=$((failures + 1))
fi

# The settings' defaults: every sound "NO", a switch every 500 ms.
rm -f "$(wine_settings_file "$scr")"
WINEDEBUG=+winmm start_wine_saver "$tools" "$scr" 2>"$log"
sleep 2
xdotool key a
for _ in $(seq 100); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
kill "$saver" 2>/dev/null
wait "$saver"

# Wine traces each call with its flag word in hex: "MULTIMEDIA_PlaySound
# pszSound='...' hmod=00000000 fdwSound=00000083".
calls=$(grep -oiE 'PlaySound .*fdwSound=[0-9a-f]+' "$log" | grep -oiE 'fdwSound=[0-9a-f]+')
count=$(printf '%s\n' "$calls" | grep -c .)
bad=0
while read -r word; do
  [ -n "$word" ] || continue
  hex=${word##*=}
  (( (16#$hex & 2) != 0 )) || bad=$((bad + 1))
done <<<"$calls"
if [ "$count" -lt 3 ]; then
  echo "FAIL only $count sound calls traced (start, switches and exit expected)"
  grep -E 'PlaySound' "$log" | head -5
  failures=$((failures + 1))
elif [ "$bad" -ne 0 ]; then
  echo "FAIL $bad of $count sound calls without SND_NODEFAULT:"
  grep -E 'PlaySound' "$log" | head -5
  failures=$((failures + 1))
else
  echo "ok   all $count sound calls carry SND_NODEFAULT"
fi
[ "$failures" = 0 ]
