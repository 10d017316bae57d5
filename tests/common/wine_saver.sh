# Sourced by the tests that run the Windows build's saver under Wine on the
# test's X display.
#
#   . "$(dirname "$0")/../common/wine_saver.sh"
#   start_wine_saver TOOLS_DIR PATH/quibex.scr    # then $saver, $window
#   wine_settings_file PATH/quibex.scr            # C:\Windows\quibex.ini

# Starts PROGRAM /s under Wine in the background, its process in `saver`,
# and waits at most 30 s for its full-screen window, whose id is then in
# `window` (empty when none showed). Variables and redirections given to
# the call reach the program.
start_wine_saver() {  # TOOLS_DIR PROGRAM
  "$1/wine-exec.sh" "$2" /s &
  saver=$!
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Screen Saver$' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

# The settings file the program reads in its build's Wine prefix (the one
# tools/wine-exec.sh makes beside the build). The prefix is shared by the
# build's Wine tests, so a test that needs the defaults removes the file
# another one may have left.
wine_settings_file() {  # PROGRAM
  local prefix=${QUIBEX_WINEPREFIX:-$(cd "$(dirname "$1")" && pwd)/wineprefix}
  echo "$prefix/drive_c/windows/quibex.ini"
}
