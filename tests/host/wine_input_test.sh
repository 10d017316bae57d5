#!/usr/bin/env bash
# Real input on the X display ends the full-screen saver running under Wine:
# a key, a button, a movement of 3 across and 2 down; 2 + 2 does not, nor
# does the movement that comes with the window's appearance.
#
#   wine_input_test.sh TOOLS_DIR PATH/quibex.scr
set -u
tools=$1 scr=$2
failures=0 passed=0
. "$(dirname "$0")/../common/wine_saver.sh"

start_saver() {
  xdotool mousemove 400 300
  start_wine_saver "$tools" "$scr"
  sleep 1.5  # a few frames, and the movement of its appearance
}

# Waits up to $1 tenths of a second for the saver to end; sets `result` to
# its exit code or to "running". (Not in a subshell: only this shell can
# wait for its child.)
wait_end() {
  result=running
  for _ in $(seq "$1"); do
    if ! kill -0 "$saver" 2>/dev/null; then wait "$saver"; result=$?; return; fi
    sleep 0.1
  done
}

check() {  # name, action, expectation (ends | stays)
  start_saver
  case $2 in
    key) xdotool key a ;;
    button) xdotool click 1 ;;
    move32) xdotool mousemove_relative 3 2 ;;
    move22) xdotool mousemove_relative 2 2 ;;
    none) ;;
  esac
  if [ "$3" = ends ]; then wait_end 100; want=0; else wait_end 15; want=running; fi
  if [ "$result" = "$want" ]; then
    echo "ok   $1"; passed=$((passed + 1))
  else
    echo "FAIL $1: $result, expected $want"; failures=$((failures + 1))
  fi
  if kill -0 "$saver" 2>/dev/null; then
    xdotool key a
    wait_end 100
    [ "$result" = running ] && kill "$saver"
  fi
}

check "a key ends the saver with 0" key ends
check "a button ends the saver with 0" button ends
check "a movement of 3 + 2 pixels ends the saver with 0" move32 ends
check "a movement of 2 + 2 pixels does not" move22 stays
check "the window's appearance under a resting cursor does not" none stays
echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
