#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in a prefix of its
# own (QUIBEX_WINEPREFIX, default: a folder beside the build), with the
# System bitmap font installed so that text has the same pixels as natively.
# The exit code is the program's.
set -u
here=$(cd "$(dirname "$0")" && pwd)
prefix=${QUIBEX_WINEPREFIX:-${WINEPREFIX:-$here/../build-win/wineprefix}}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
(
  flock 9
  if [ ! -f "$prefix/.quibex-ready" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/vgasys.fon "$prefix/drive_c/windows/Fonts/"
    touch "$prefix/.quibex-ready"
  fi
) 9>"$prefix.lock"
[ -n "${DISPLAY:-}" ] || export DISPLAY=${QUIBEX_DISPLAY:-:99}
exec wine "$@"
