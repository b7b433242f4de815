#!/usr/bin/env bash
# make run's starter: without a display it says how to play in the terminal and starts
# nothing, unless the arguments pick a front end that needs no display; otherwise it starts
# the game with the arguments as given and ends with its exit code.
# Usage: run_game_test.sh <tools/run/run_game.sh>
set -euo pipefail
RUN_GAME=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A stand-in for the game: writes its arguments, one per line, and exits with code 7.
cat >"$work/game" <<'GAME'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/started"
exit 7
GAME
chmod 755 "$work/game"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# case <DISPLAY value, or - for unset> <expected: started or hint> [arguments...]
case_() {
  local display=$1 expected=$2 code=0
  shift 2
  rm -f "$work/started"
  if [ "$display" = - ]; then
    env -u DISPLAY "$RUN_GAME" "$work/game" "$@" >"$work/out" 2>"$work/err" || code=$?
  else
    env DISPLAY="$display" "$RUN_GAME" "$work/game" "$@" >"$work/out" 2>"$work/err" || code=$?
  fi
  local what="DISPLAY $display, arguments [$*]"
  if [ "$expected" = started ]; then
    [ "$code" = 7 ] || fail "$what: exit code $code, expected the game's 7: $(cat "$work/err")"
    [ -f "$work/started" ] || fail "$what: the game did not start"
    [ "$(cat "$work/started")" = "$(printf '%s\n' "$@")" ] ||
      fail "$what: the game got [$(cat "$work/started")]"
    [ ! -s "$work/err" ] || fail "$what: wrote $(cat "$work/err")"
  else
    [ "$code" = 1 ] || fail "$what: exit code $code, expected 1"
    [ ! -f "$work/started" ] || fail "$what: the game started"
    grep -qF "DISPLAY is not set" "$work/err" || fail "$what: no word of the display: $(cat "$work/err")"
    grep -qF "make run ARGS=--terminal" "$work/err" || fail "$what: no --terminal hint: $(cat "$work/err")"
    grep -qF "make run ARGS=--plain" "$work/err" || fail "$what: no --plain hint: $(cat "$work/err")"
  fi
}

case_ - hint
case_ "" hint
case_ - hint -geometry 640x480+0+0
case_ - started --terminal
case_ - started --plain
case_ - started --help
case_ - started --version
case_ - started -display :3
case_ :5 started
case_ :5 started -geometry "640x480+0+0" "two words"
echo PASS
