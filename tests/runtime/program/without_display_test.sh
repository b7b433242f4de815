#!/usr/bin/env bash
# The game started where no window can open: DISPLAY unset or naming a display that does
# not exist, with no arguments, an argument of the game's own or a toolkit option. Each
# of the 200 starts ends at once with exit code 1 and one line naming the display, and
# leaves no core file. --help and --version need no display: they print and exit 0.
# Usage: without_display_test.sh <marrowick> <version>
set -euo pipefail
MARROWICK=$1
VERSION=$2
ROUNDS=40

work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# A crash would leave a core file here (or beside the program, had it changed folder).
ulimit -c unlimited 2>/dev/null || true
touch started

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A display number no server listens on.
ABSENT=:61999
NO_DISPLAY="marrowick: no X display to open the game window on: DISPLAY is not set."
ABSENT_DISPLAY="marrowick: cannot open the X display \"$ABSENT\" for the game window."
HINT='^marrowick: to play without it, start it with --[a-z]+( or --[a-z]+)*\.$'

# start <expected stderr line> <DISPLAY value, or - for unset> [arguments...]
start() {
  local expected=$1 display=$2 code=0
  shift 2
  if [ "$display" = - ]; then
    env -u DISPLAY "$MARROWICK" "$@" >out 2>err || code=$?
  else
    env DISPLAY="$display" "$MARROWICK" "$@" >out 2>err || code=$?
  fi
  [ "$code" = 1 ] || fail "marrowick $* (DISPLAY $display): exit code $code, expected 1: $(cat err)"
  # That line, then the options that play without a display where the build has them,
  # and nothing else: no toolkit message, no sanitizer report after it.
  [ "$(head -n 1 err)" = "$expected" ] ||
    fail "marrowick $* (DISPLAY $display): stderr is \"$(cat err)\", expected \"$expected\""
  tail -n +2 err | grep -qvE "$HINT" &&
    fail "marrowick $* (DISPLAY $display): stderr is \"$(cat err)\", expected \"$expected\" and the hint"
  [ "$(wc -l <err)" -le 2 ] || fail "marrowick $* (DISPLAY $display): stderr is \"$(cat err)\""
  [ ! -s out ] || fail "marrowick $* (DISPLAY $display) printed: $(cat out)"
}

for round in $(seq 1 $ROUNDS); do
  start "$NO_DISPLAY" -
  start "$NO_DISPLAY" - --nonsense
  start "$NO_DISPLAY" - -geometry            # a toolkit option without its value
  start "$ABSENT_DISPLAY" - -display "$ABSENT"
  start "$ABSENT_DISPLAY" "$ABSENT"
done
cores=$(find . "$(dirname "$MARROWICK")" -maxdepth 1 -name 'core*' -newer started)
[ -z "$cores" ] || fail "core files left: $cores"

# help <option> <DISPLAY value, or - for unset>: exit code 0, the text on stdout alone.
help() {
  local code=0
  if [ "$2" = - ]; then
    env -u DISPLAY "$MARROWICK" "$1" >out 2>err || code=$?
  else
    env DISPLAY="$2" "$MARROWICK" "$1" >out 2>err || code=$?
  fi
  [ "$code" = 0 ] || fail "marrowick $1: exit code $code: $(cat err)"
  [ ! -s err ] || fail "marrowick $1 wrote to stderr: $(cat err)"
}

for display in - "$ABSENT"; do
  help --help "$display"
  for text in "Usage: marrowick" "--help" "--version" "--terminal" "--plain" "-display NAME" "-geometry" \
              "DISPLAY"; do
    grep -qF -- "$text" out || fail "--help does not mention $text: $(cat out)"
  done
  help -h "$display"
  grep -qF "Usage: marrowick" out || fail "-h prints no usage: $(cat out)"
  help --version "$display"
  [ "$(cat out)" = "marrowick $VERSION" ] || fail "--version prints \"$(cat out)\""
done
echo PASS
