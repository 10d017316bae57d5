# Sourced by the tests that start a Wayland compositor of their own, after
# common/steps.sh: the tools they need, the session's folder and
# environment, the user the session runs as, and sway's start.
#
#   . "$(dirname "$0")/session.sh"
#   needs TOOL...; session_folder NAME; session_user; run_sway FOLDER ... &

# Ends the test as skipped (77) when one of these commands is missing.
needs() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (make deps)"; exit 77; }
  done
}

# A fresh folder in `work`, the session's home: run/ is its
# XDG_RUNTIME_DIR, config/ its XDG_CONFIG_HOME, whose settings file plays
# no start sound. `session_env` starts a command in the session's
# environment and nothing else of the test's (WAYLAND_DISPLAY to be added).
session_folder() {  # NAME
  work=$(mktemp -d "/tmp/quibex-$1.XXXXXX")
  mkdir -m 700 "$work/run"
  mkdir -p "$work/config/quibex"
  printf 'SOUND_STARTUP=NO\r\n' >"$work/config/quibex/quibex.ini"
  session_env=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run"
               XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy)
}

# sway refuses to run as root: as root, the folder and all in it go to
# nobody and `as_user` runs a command as nobody; otherwise `as_user` is
# empty and the session is the test's own user's. Call it once the folder
# holds the programs the session runs.
session_user() {
  chmod 755 "$work"
  as_user=()
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$work"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
}

# sway on FOLDER/sway.conf as the session's user, with the pixman renderer
# and no input devices, its output in FOLDER/sway.log; the NAME=value words
# are added to its environment. Run it in the background: its process is
# sway itself, so that $! names sway's IPC socket.
run_sway() {  # FOLDER [NAME=value...]
  local folder=$1; shift
  exec "${as_user[@]}" "${session_env[@]}" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "$@" \
    sway -c "$folder/sway.conf" >"$folder/sway.log" 2>&1
}
