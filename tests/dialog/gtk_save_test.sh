#!/usr/bin/env bash
# quibex -c on the X display, saved with Enter (a real key press) over
# what may stand under the settings file's name: a link to a character
# device stays a device, a FIFO does not hold the dialog and leaves
# nothing, a read-only file keeps its bytes and mode, a link to a file in
# another folder is saved into its target and stays a link, and a copy
# left by a killed save goes with the next save; with no settings file the
# dialog lists what the saver would play, every effect, and OK keeps it. A save that cannot be
# made shows a message box, answered with Enter too; each run ends within
# 5 s of the first Enter, with 0 when the save was made and 1 when not. Skipped (77) without a display.
#
#   gtk_save_test.sh PATH/quibex
set -u
quibex=$1
. "$(dirname "$0")/gtk_dialog.sh"
[ -n "${DISPLAY:-}" ] || { echo "no display"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home QUIBEX_DIALOGS=gtk
folder=$home/quibex
ini=$folder/quibex.ini
start=$'[OPTION]\r\nSPEED=3\r\n[LIST]\r\n000=0\r\nLISTNUM=1\r\n'
failed=0

fail() {
  echo "FAIL $1"
  failed=1
  case_failed=1
}

# Starts a case with empty settings and other folders.
fresh() {
  rm -rf "$folder" "$home/other"
  mkdir -p "$folder" "$home/other"
  case_failed=0
}

passed() {
  [ "$case_failed" = 1 ] || echo "ok   $1"
}

# Runs the dialog and presses Enter in it, then in the message box when
# `box` is 1 (a save that fails); fails the case unless it ends within 5 s
# with 1 after a failed save, else 0.
save() {
  local name=$1 box=$2
  if ! open_dialog "$quibex"; then
    fail "$name: no dialog window"
    return 1
  fi
  local began=$SECONDS
  xdotool windowfocus --sync "$window" key Return
  if [ "$box" = 1 ]; then
    local message
    message=$(timeout 5 xdotool search --sync --onlyvisible --name '^QUIBEX$' | head -1)
    if [ -z "$message" ]; then
      fail "$name: no message box"
    else
      xdotool windowfocus --sync "$message" key Return
    fi
  fi
  if ! wait_end 50; then
    fail "$name: the dialog did not end within 5 s"
    kill "$pid" 2>/dev/null
  fi
  wait "$pid"
  local code=$?
  [ "$code" = "$box" ] || fail "$name: exit $code, expected $box"
  [ $((SECONDS - began)) -le 6 ] || fail "$name: took $((SECONDS - began)) s"
  return 0
}

# Only the names given are in the settings folder.
only() {
  local want=$1 have
  have=$(ls -A "$folder" | tr '\n' ' ')
  [ "$have" = "$want " ] || fail "$2: the settings folder holds [$have]"
}

fresh
if mknod "$home/other/null" c 1 3 2>/dev/null; then
  ln -s "$home/other/null" "$ini"
  save "a link to a character device" 1
  [ -c "$home/other/null" ] || fail "a link to a character device: it is no device now"
  [ -L "$ini" ] || fail "a link to a character device: the link is gone"
  only quibex.ini "a link to a character device"
  passed "a link to a character device"
else
  echo "skip a link to a character device (no mknod)"
fi

fresh
mkfifo "$ini"
save "a FIFO" 1
[ -p "$ini" ] || fail "a FIFO: it is no FIFO now"
only quibex.ini "a FIFO"
passed "a FIFO"

fresh
printf '%s' "$start" > "$ini"
chmod 0444 "$ini"
save "a read-only file" 1
printf '%s' "$start" > "$home/expected"
cmp -s "$ini" "$home/expected" || fail "a read-only file: its bytes changed"
[ "$(stat -c %a "$ini")" = 444 ] || fail "a read-only file: mode $(stat -c %a "$ini")"
only quibex.ini "a read-only file"
passed "a read-only file"

fresh
printf '%s' "$start" > "$home/other/kept.ini"
chmod 0640 "$home/other/kept.ini"
ln -s ../other/kept.ini "$ini"
save "a link to a file in another folder" 0
[ -L "$ini" ] || fail "a link to a file in another folder: the link is gone"
grep -q 'SOUND_EXIT=NO' "$home/other/kept.ini" || fail "a link to a file in another folder: not saved into it"
[ "$(stat -c %a "$home/other/kept.ini")" = 640 ] || fail "a link to a file in another folder: mode changed"
[ "$(ls -A "$home/other")" = kept.ini ] || fail "a link to a file in another folder: [$(ls -A "$home/other")]"
only quibex.ini "a link to a file in another folder"
passed "a link to a file in another folder"

fresh
printf '%s' "$start" > "$ini"
head -c 100000 /dev/zero > "$folder/qbx1234.tmp"
save "a copy left by a killed save" 0
grep -q 'SOUND_EXIT=NO' "$ini" || fail "a copy left by a killed save: not saved"
only quibex.ini "a copy left by a killed save"
passed "a copy left by a killed save"

fresh
rmdir "$folder"
save "no settings file" 0
grep -q 'LISTNUM=16' "$ini" || fail "no settings file: the order saved is not every effect"
grep -q '015=15' "$ini" || fail "no settings file: the last row is not System Infomation"
passed "no settings file"
exit $failed
