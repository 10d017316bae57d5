# Sourced by the tests that run the Windows build's saver under Wine on the
# test's X display.
#
#   . "$(dirname "$0")/../common/wine_saver.sh"
#   start_wine_saver TOOLS_DIR PATH/quibex.scr    # then $saver, $window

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
