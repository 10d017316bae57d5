#!/usr/bin/env bash
# The frame as a user pays for it: every effect of the saver at SPEED 7,
# full screen on an Xvfb of 1920 x 1080 (QUIBEX_E2E_SIZE) at depth 24, beside XScreenSaver's
# desktop hacks at their defaults in the same run. For each case, the
# processor time of the program and of the X server, per second and per
# frame shown, and the frames the server actually showed per second (the
# root window's damage, bench/frame_counter.cpp). Prints a markdown table.
#
#   end_to_end.sh QUIBEX FRAME_COUNTER [ROUNDS]
#
# Every program draws on the root window (-root), so one count sees them
# all. Each case runs ROUNDS times (default 3), the cases in turn within a
# round, so a burst of load elsewhere on a shared machine falls on one
# round of many cases rather than on every round of one; the table gives
# the median round and the range of the saver + X server figure. The
# program runs on QUIBEX_BENCH_CPU (default the last processor), the X
# server on the one before. QUIBEX_E2E_SECONDS (default 5) is how long a
# case is measured, after QUIBEX_E2E_WARMUP seconds (default 2);
# QUIBEX_E2E_DYNAMIC (default 7) is the saver's DYNAMIC; QUIBEX_E2E_DEPTH
# (default 24) the screen's depth; QUIBEX_E2E_SIZE (default 1920x1080) its
# size; QUIBEX_E2E_CASES narrows the run to
# cases whose names match that extended pattern; QUIBEX_E2E_BASELINE names
# another build of the program whose cases ("NAME (before)") take their
# turns beside this one's, for a before and after from one run.
#
# Each effect also runs on a headless sway of one 1920 x 1080 output
# ("NAME (Wayland)"), rendering with pixman as Xvfb does, the saver
# presenting through the Wayland backend: its compositor's time stands in
# the X server's columns. A compositor counts no frames for another
# client to read, so those rows give none. Without sway the rows are left
# out, with a line on standard error. sway refuses to run as root: as
# root, it and the saver run as nobody.
set -eu
quibex=$1 counter=$2 rounds=${3:-3}
seconds=${QUIBEX_E2E_SECONDS:-5}
warmup=${QUIBEX_E2E_WARMUP:-2}
dynamic=${QUIBEX_E2E_DYNAMIC:-7}
only=${QUIBEX_E2E_CASES:-.}
depth=${QUIBEX_E2E_DEPTH:-24}
size=${QUIBEX_E2E_SIZE:-1920x1080}
[[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "end_to_end.sh: QUIBEX_E2E_SIZE is WIDTHxHEIGHT, not $size" >&2; exit 1; }
hacks=/usr/libexec/xscreensaver
cpu=${QUIBEX_BENCH_CPU:-$(($(nproc) - 1))}
xcpu=$((cpu > 0 ? cpu - 1 : 0))

# The effects' display names in index order, from the catalogue's table.
table=$(dirname "$0")/../saver/effect_table.h
mapfile -t names < <(sed -n 's/^ *ROW(k[A-Za-z]*, *"\([^"]*\)".*/\1/p' "$table")
[ ${#names[@]} -eq "$(grep -c '^ *ROW(' "$table")" ] ||
  { echo "end_to_end.sh: cannot read the effects' names from $table" >&2; exit 1; }
cases=()
baseline=${QUIBEX_E2E_BASELINE:-}
for i in "${!names[@]}"; do
  cases+=("quibex:$i:${names[$i]}")
  [ -n "$baseline" ] && cases+=("baseline:$i:${names[$i]} (before)")
done
if command -v sway >/dev/null; then
  for i in "${!names[@]}"; do cases+=("wayland:$i:${names[$i]} (Wayland)"); done
else
  echo "end_to_end.sh: sway is missing, so the Wayland rows are left out (make deps)" >&2
fi
for hack in decayscreen distort ripples slidescreen zoom; do
  [ -x "$hacks/$hack" ] || { echo "end_to_end.sh: $hacks/$hack is missing (xscreensaver-data, xscreensaver-data-extra: make deps)" >&2; exit 1; }
  cases+=("hack:$hack:$hack")
done

work=$(mktemp -d)
chmod 755 "$work"
xvfb= sway_pid=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
taskset -c "$xcpu" Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "end_to_end.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
# A desktop with detail everywhere, the same in every run.
convert -seed 1 -size "$size" plasma:fractal "$work/desktop.png"
display -window root "$work/desktop.png" >/dev/null 2>&1 || true

# The headless sway, pinned as the X server is, and the saver's copy that
# its user can run.
as_user=()
if command -v sway >/dev/null; then
  mkdir -m 700 "$work/run"
  cp "$quibex" "$work/quibex-wayland"
  printf 'xwayland disable\noutput HEADLESS-1 mode 1920x1080 position 0 0\nexec touch %s/run/ready\n' \
    "$work" >"$work/sway.conf"
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$work/run"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  taskset -c "$xcpu" "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.conf" >/dev/null 2>&1 &
  sway_pid=$!
  for _ in $(seq 100); do [ -e "$work/run/ready" ] && break; sleep 0.1; done
  [ -e "$work/run/ready" ] || { echo "end_to_end.sh: sway did not start" >&2; exit 1; }
fi

# Processor time of a process so far, in microseconds: the scheduler's
# own count for each of its threads, exact where the clock ticks that
# /proc/PID/stat counts in are 10 ms, a tenth of a frame.
cputime() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%d\n", t / 1000 }'; }

# One measurement: "SAVER_TICKS X_TICKS FRAMES".
measure() {
  local kind=$1 what=$2 pid
  if [ "$kind" = wayland ]; then
    mkdir -p "$work/config/quibex"
    printf '[OPTION]\r\nSPEED=7\r\nDYNAMIC=%s\r\nCHANGE=15\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\nLISTNUM=1\r\n000=%s\r\n' \
      "$dynamic" "$what" >"$work/config/quibex/quibex.ini"
    chmod -R a+rX "$work/config"
    taskset -c "$cpu" "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
      XDG_CONFIG_HOME="$work/config" WAYLAND_DISPLAY=wayland-1 SDL_AUDIODRIVER=dummy \
      "$work/quibex-wayland" /s >/dev/null 2>&1 &
    pid=$!
    sleep "$warmup"
    local s0 x0 s1 x1
    s0=$(cputime "$pid") x0=$(cputime "$sway_pid")
    sleep "$seconds"
    s1=$(cputime "$pid") x1=$(cputime "$sway_pid")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    echo "$((s1 - s0)) $((x1 - x0)) -1"
    return
  fi
  if [ "$kind" != hack ]; then
    local program=$quibex
    [ "$kind" = baseline ] && program=$baseline
    mkdir -p "$work/config/quibex"
    printf '[OPTION]\r\nSPEED=7\r\nDYNAMIC=%s\r\nCHANGE=15\r\nSOUND_STARTUP=NO\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\nLISTNUM=1\r\n000=%s\r\n' \
      "$dynamic" "$what" >"$work/config/quibex/quibex.ini"
    XDG_CONFIG_HOME=$work/config QUIBEX_BACKEND=x11 SDL_AUDIODRIVER=dummy \
      taskset -c "$cpu" "$program" -root >/dev/null 2>&1 &
  else
    taskset -c "$cpu" "$hacks/$what" -root >/dev/null 2>&1 &
  fi
  pid=$!
  sleep "$warmup"
  local s0 x0 s1 x1 frames
  s0=$(cputime "$pid") x0=$(cputime "$xvfb")
  frames=$("$counter" "$seconds")
  s1=$(cputime "$pid") x1=$(cputime "$xvfb")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
  # What was drawn on the root goes for the next case.
  display -window root "$work/desktop.png" >/dev/null 2>&1 || true
  echo "$((s1 - s0)) $((x1 - x0)) $frames"
}

: >"$work/results"
for round in $(seq "$rounds"); do
  for c in "${cases[@]}"; do
    IFS=: read -r kind what name <<<"$c"
    [[ $name =~ $only ]] || continue
    echo "$name|$(measure "$kind" "$what")" >>"$work/results"
  done
done

echo "SPEED 7, DYNAMIC $dynamic, ${size/x/ x } x $depth on Xvfb, MIT-SHM; $rounds rounds of $seconds s;" \
  "processor time in % of one processor, and in ms per frame shown"
echo
echo "| case | saver % | X server (or compositor) % | saver + X % (range) | saver ms/frame | X ms/frame | frames shown/s |"
echo "|---|---|---|---|---|---|---|"
for c in "${cases[@]}"; do
  IFS=: read -r kind what name <<<"$c"
  [[ $name =~ $only ]] || continue
  grep -F "$name|" "$work/results" | cut -d'|' -f2 |
    awk -v name="$name" -v seconds="$seconds" '
      { s[NR] = $1; x[NR] = $2; f[NR] = $3; t[NR] = $1 + $2 }
      END {
        n = NR
        # The median round by saver + X server time.
        for (i = 1; i <= n; i++) order[i] = i
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
          if (t[order[j]] < t[order[i]]) { k = order[i]; order[i] = order[j]; order[j] = k }
        m = order[int((n + 1) / 2)]
        pct = 100 / (1e6 * seconds)
        per = f[m] > 0 ? 1 / (1000 * f[m]) : 0
        if (f[m] < 0) {
          printf "| %s | %.1f | %.1f | %.1f (%.1f to %.1f) | – | – | – |\n", name,
            s[m] * pct, x[m] * pct, t[m] * pct, t[order[1]] * pct, t[order[n]] * pct
        } else printf "| %s | %.1f | %.1f | %.1f (%.1f to %.1f) | %.3f | %.3f | %.0f |\n", name,
          s[m] * pct, x[m] * pct, t[m] * pct, t[order[1]] * pct, t[order[n]] * pct,
          s[m] * per, x[m] * per, f[m] / seconds
      }'
done
