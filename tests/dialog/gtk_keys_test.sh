#!/usr/bin/env bash
# quibex -c on the X display: the settings dialog comes up with GTK, Enter
# (a real key press) saves the settings and ends it with 0, as a command
# that did its work; Escape ends it with 0 too and leaves the file as it
# was. Skipped (77) without a display.
#
#   gtk_keys_test.sh PATH/quibex
set -u
quibex=$1
. "$(dirname "$0")/gtk_dialog.sh"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home QUIBEX_DIALOGS=gtk
ini=$home/quibex/quibex.ini
mkdir -p "$home/quibex"
start=$'[OPTION]\r\nSPEED=3\r\nDYNAMIC=9\r\n[LIST]\r\n000=0\r\n001=11\r\nLISTNUM=2\r\n'
failed=0

# Runs the dialog, presses `key` in it, and checks the exit value and the
# file's bytes afterwards.
press() {
  local key=$1 want_exit=$2 want_file=$3
  printf '%s' "$start" > "$ini"
  if ! open_dialog "$quibex"; then
    echo "FAIL $key: no dialog window"
    failed=1
    return
  fi
  xdotool windowfocus --sync "$window" key "$key"
  wait_end 100
  kill "$pid" 2>/dev/null
  wait "$pid"
  local code=$?
  printf '%s' "$want_file" > "$home/expected"
  if [ "$code" != "$want_exit" ]; then
    echo "FAIL $key: exit $code, expected $want_exit"
    failed=1
  elif ! cmp -s "$ini" "$home/expected"; then
    echo "FAIL $key: the file holds"
    od -c "$ini" | head -20
    failed=1
  else
    echo "ok   $key"
  fi
}

saved=$'[OPTION]\r\nSPEED=3\r\nDYNAMIC=7\r\nCHANGE=0\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\n000=0\r\n001=11\r\nLISTNUM=2\r\n'
press Return 0 "$saved"
press Escape 0 "$start"
exit $failed
