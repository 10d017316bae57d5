#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in a prefix of its
# own (QUIBEX_WINEPREFIX, default: a folder beside the build), with the
# System bitmap font installed so that text has the same pixels as natively.
# The exit code is the program's.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# Default prefix: beside the CMakeCache.txt of the build tree that holds the
# program, so that each build tree has its own Windows directory.
if [ -z "${QUIBEX_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "${1:-.}")" 2>/dev/null && pwd)
  while [ -n "$dir" ] && [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ -f "$dir/CMakeCache.txt" ] || dir=$here/../build-win
  QUIBEX_WINEPREFIX=$dir/wineprefix
fi
prefix=$QUIBEX_WINEPREFIX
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
