# Sourced by the GTK dialog tests: the real program's settings dialog on the
# X display, started and found as a user would see it.
#
#   open_dialog QUIBEX   starts "QUIBEX -c" in the background; sets `pid`,
#                        and `window` to its visible dialog, found within
#                        20 s; fails (1), with the process ended, when none
#                        came
#   wait_end TENTHS      waits up to TENTHS tenths of a second for `pid` to
#                        end; fails (1) when it did not

open_dialog() {
  "$1" -c &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^QUIBEX - ' | head -1)
  [ -n "$window" ] && return 0
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 1
}

wait_end() {
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt "$1" ]; do sleep 0.1; waited=$((waited + 1)); done
  ! kill -0 "$pid" 2>/dev/null
}
