# Helpers for the line mode's tests: the program with its standard input from a file,
# its output and standard error kept, its exit code checked. Source this file from a
# test script. MARROWICK (and FRAME_PROBE) come from the environment; every run is
# bounded by `timeout`. Artefacts go to a fresh folder of this test's own, removed at the
# end unless E2E_KEEP=1.
set -euo pipefail

P_OUT=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-plain.XXXXXX")
RUN_SECONDS=${RUN_SECONDS:-60}
LAST=""  # the folder of the last run: input, out, err, exit

cleanup() {
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "artefacts kept in $P_OUT" >&2
  else
    rm -rf "$P_OUT"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$LAST" ]; then
    echo "--- output (last 40 lines):" >&2
    tail -n 40 "$LAST/out" >&2 || true
    echo "--- stderr:" >&2
    tail -n 20 "$LAST/err" >&2 || true
  fi
  exit 1
}

# lines <name> <line...>: a walkthrough file with these lines (printf escapes allowed),
# each ended by a line feed; prints its path.
lines() {
  local name=$1 line
  shift
  mkdir -p "$P_OUT/$name"
  : >"$P_OUT/$name/input"
  for line in "$@"; do printf "$line\n" >>"$P_OUT/$name/input"; done
  echo "$P_OUT/$name/input"
}

# play <name> <input file> [program and arguments...]: runs the game (or the program
# given) in the line mode on the input; fails unless it ends with exit code 0 and
# nothing on standard error. The output is in $LAST/out.
play() {
  local name=$1 input=$2 code=0
  shift 2
  [ $# -gt 0 ] || set -- "$MARROWICK" --plain
  LAST="$P_OUT/$name"
  mkdir -p "$LAST"
  env -u DISPLAY timeout "$RUN_SECONDS" "$@" <"$input" >"$LAST/out" 2>"$LAST/err" || code=$?
  echo "$code" >"$LAST/exit"
  [ "$code" = 0 ] || fail "$name: exit code $code"
}

# quiet_stderr: the last run wrote nothing to standard error (no sanitizer report).
quiet_stderr() { [ ! -s "$LAST/err" ] || fail "$LAST: stderr: $(head -c 2000 "$LAST/err")"; }

has() { grep -qxF -- "$1" "$LAST/out" || fail "$(basename "$LAST"): no line \"$1\""; }
lacks() { ! grep -qF -- "$1" "$LAST/out" || fail "$(basename "$LAST"): printed \"$1\""; }
last_line_is() {
  [ "$(grep -v '^$' "$LAST/out" | tail -n 1)" = "$1" ] ||
    fail "$(basename "$LAST"): the last line is \"$(grep -v '^$' "$LAST/out" | tail -n 1)\", not \"$1\""
}

# story <file>: the output without the screens \s printed, the clock's figures masked.
story() {
  awk '/^\[screen\]$/ { dump = 1; next } /^\[end of screen\]$/ { dump = 0; next } !dump' "$1" |
    sed -E '/^Time left: /s/[0-9]/#/g'
}

# no_line_twice: no line of the last run's story (beyond empty lines and the prompt) was
# printed twice: every turn of it showed something new, or nothing.
no_line_twice() {
  local twice
  twice=$(story "$LAST/out" | grep -vxE '|>' | sort | uniq -d)
  [ -z "$twice" ] || fail "$(basename "$LAST"): printed twice: $twice"
}
