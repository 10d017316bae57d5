#!/usr/bin/env bash
# The program's own options as a user meets them at a terminal: --help and
# --version print and end with 0; a bad value ends at once with status 2
# and one line on standard error, before anything starts or is written.
#
#   options_cli_test.sh PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config QUIBEX_BACKEND=headless SDL_AUDIODRIVER=dummy
unset DISPLAY XSCREENSAVER_WINDOW
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run ARGS...: sets status, out, err.
run() {
  timeout 5 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  out=$(cat "$scratch/out") err=$(cat "$scratch/err")
}

run --version
[ $status = 0 ] && [ "$out" = "quibex $version" ] && [ -z "$err" ] ||
  fail "--version: status $status, [$out] [$err]"
for word in -version --help -help; do
  run $word
  [ $status = 0 ] || fail "$word: status $status"
done
run --help
for option in -speed -dynamic -change -effects -sound-startup -sound-change -sound-exit -no-sounds; do
  grep -q -- "$option" "$scratch/out" || fail "--help does not name $option"
done

# Bad values: ARGS|OPTION|RANGE
while IFS='|' read -r args option range; do
  read -ra words <<<"$args"
  run "${words[@]}"
  lines=$(wc -l <"$scratch/err")
  [ $status = 2 ] || fail "[$args]: status $status"
  [ -z "$out" ] || fail "[$args]: printed [$out]"
  [ "$lines" = 1 ] || fail "[$args]: $lines lines on standard error"
  case $err in
    "quibex: $option takes $range"*) ;;
    *) fail "[$args]: [$err]" ;;
  esac
done <<'TABLE'
-speed abc|-speed|a number from 0 to 7
-root -speed 8|-speed|a number from 0 to 7
-dynamic 9 /s|-dynamic|a number from 0 to 7
-change 16 -root|-change|a number from 0 to 15
--change|-change|a number from 0 to 15
-effects 0,X,2 -root|-effects|effect numbers from 0 to 15
-s -speed -1|-speed|a number from 0 to 7
TABLE
[ ! -e "$XDG_CONFIG_HOME" ] || fail "a refused run made $XDG_CONFIG_HOME"

# A word that is no option is refused by name before anything starts.
for args in "--bogus" "-speeed 3" "-sync" "-clear" "-root foo" "-speed 3 -effects snow /x"; do
  read -ra words <<<"$args"
  run "${words[@]}"
  [ $status = 2 ] && [ -z "$out" ] || fail "[$args]: status $status, printed [$out]"
  case $err in
    "quibex: unrecognized option \""*"\"; quibex --help lists the options") ;;
    *) fail "[$args]: [$err]" ;;
  esac
done
run -h
case $out in "Usage: quibex "*) ;; *) fail "-h: [$out]" ;; esac

# A window that is not there is named.
run -window-id 0x7fffff
[ $status = 2 ] && [ "$err" = "quibex: -window-id 0x7fffff: no such window" ] ||
  fail "-window-id 0x7fffff: status $status, [$err]"

# What --help and --version print must arrive.
for word in --help --version; do
  timeout 5 "$program" $word >/dev/full 2>"$scratch/err"
  status=$?
  [ $status = 1 ] && grep -q "write error" "$scratch/err" ||
    fail "$word >/dev/full: status $status, [$(cat "$scratch/err")]"
done

[ $failures = 0 ] && echo "ok" || exit 1
