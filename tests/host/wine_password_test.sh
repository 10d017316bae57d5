#!/usr/bin/env bash
# The Windows 95 family's password lock, under Wine set to report Windows 98
# for a copy of the program, with a password library of our own in the
# system directory and "ScreenSaveUsePassword" set.
#
#   wine_password_test.sh TOOLS_DIR PATH/quibex.scr PATH/PASSWORD.CPL
set -u
tools=$1 scr=$2 cpl=$3
. "$(dirname "$0")/../common/wine_saver.sh"
work=$(dirname "$scr")/password-test
rm -rf "$work"; mkdir -p "$work"
cp "$scr" "$work/quibex98.scr"
wine_run() { "$tools/wine-exec.sh" "$@"; }
# The prefix is the build tree's; wine-exec.sh makes it on first use.
wine_run reg add 'HKCU\Software\Wine\AppDefaults\quibex98.scr' /v Version /d win98 /f >/dev/null 2>&1
wine_run reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null 2>&1
prefix=$(dirname "$scr")/wineprefix
for dir in system32 syswow64 system; do
  [ -d "$prefix/drive_c/windows/$dir" ] && cp "$cpl" "$prefix/drive_c/windows/$dir/PASSWORD.CPL"
done
passed=0 failures=0
log=$work/password.log
export QUIBEX_PASSWORD_LOG='Z:'$(echo "$log" | tr / '\\')

run_case() {  # name, answers, keys to press (one per second), expected calls, expected end
  name=$1
  : > "$log"
  export QUIBEX_PASSWORD_ANSWERS=$2
  start_wine_saver "$tools" "$work/quibex98.scr"
  sleep 1
  for ((i = 0; i < $3; i++)); do xdotool key a; sleep 1; done
  ended=running
  for _ in $(seq 50); do
    if ! kill -0 "$saver" 2>/dev/null; then wait "$saver"; ended=$?; break; fi
    sleep 0.1
  done
  calls=$(grep -c call "$log")
  notrunning=$(grep -c 'running 0' "$log")
  if [ "$calls" = "$4" ] && [ "$ended" = "$5" ] && [ "$notrunning" = 0 ]; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: $calls calls, ended $ended, expected $4 calls and $5"; cat "$log"
    failures=$((failures + 1))
  fi
  # Answers past the script accept, so one more key ends a saver still up;
  # killing wine's own process would leave the program running.
  if kill -0 "$saver" 2>/dev/null; then
    sleep 0.5
    xdotool key a
    for _ in $(seq 50); do kill -0 "$saver" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$saver" 2>/dev/null && WINEPREFIX=$prefix wineserver -k
    wait "$saver" 2>/dev/null
  fi
}

spi_query=$(dirname "$cpl")/spi_query.exe
running_flag() { wine_run "$spi_query" 2>/dev/null | tr -d '\r'; }

run_case "an accepted password closes the saver" y 1 1 0
# The system is told that a saver runs while it runs, and no more after.
export QUIBEX_PASSWORD_ANSWERS=y
start_wine_saver "$tools" "$work/quibex98.scr"
during=$(running_flag)
xdotool key a
wait "$saver"
after=$(running_flag)
if [ "$during" = 1 ] && [ "$after" = 0 ]; then
  echo "ok   the running flag is set at start and cleared at the end"; passed=$((passed + 1))
else
  echo "FAIL the running flag: during $during, after $after"; failures=$((failures + 1))
fi

run_case "a refused password keeps it running; the next input asks again" ny 2 2 0
run_case "a close within 200 ms of a check is refused without asking" kny 2 2 running
run_case "refused twice, the saver still runs" nn 2 2 running
echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
