#!/usr/bin/env bash
# Lines the line mode may be given that no player types: NUL bytes, bytes that are not
# UTF-8, a line of 100,000 characters, a stream of \s, an input that ends without a
# line feed, Windows line ends. The game takes what it can of each, nothing crashes or
# hangs, every run ends with exit code 0, and a command without effect prints nothing.
# Then standard streams closed, full or left by their reader.
source "$(dirname "$0")/plain_lib.sh"

# NUL bytes around a move, then bytes that are no UTF-8 around another: both moves are
# made (the game takes letters and spaces; the rest types nothing or is ignored).
input=$(lines garbage '' '\0s\0\0' '\377\376\303(s\200\301')
play garbage "$input"
quiet_stderr
has "There is not a soul in sight for miles along the broken roads."
no_line_twice

# A line of 100,000 characters at the prompt: typed as far as a screen row goes, it is a
# command without effect, so nothing more is printed; the game then goes on.
mkdir -p "$P_OUT/long"
{
  printf '\n'
  head -c 100000 /dev/zero | tr '\0' 'a'
  printf '\nw\n'
} >"$P_OUT/long/input"
play long "$P_OUT/long/input"
quiet_stderr
lacks "AAAA"
# Location 1 has no way west: the long line and W changed nothing, so nothing came
# after the first turn.
last_line_is ">"
no_line_twice

# A stream of \s (and CR LF line ends, and a last line without a line feed): each one
# prints the screen, and the game still moves afterwards.
mkdir -p "$P_OUT/dumps"
{
  printf '\r\n'
  for i in $(seq 1 300); do printf '\\s\r\n'; done
  printf 's'
} >"$P_OUT/dumps/input"
play dumps "$P_OUT/dumps/input"
quiet_stderr
[ "$(grep -cxF '[screen]' "$LAST/out")" = 300 ] || fail "not 300 screens: $(grep -cxF '[screen]' "$LAST/out")"
[ "$(grep -cxF '[end of screen]' "$LAST/out")" = 300 ] || fail "a screen was cut short"
has "An eerie silence settles over the empty lane."
no_line_twice

# An input of nothing but NUL bytes and no line feed: one line, which types nothing but
# its Enter: the introduction is left.
mkdir -p "$P_OUT/zeros"
head -c 200000 /dev/zero >"$P_OUT/zeros/input"
play zeros "$P_OUT/zeros/input"
quiet_stderr
has "If you are stuck just type HELP."

# Standard streams closed at start, full, or left by their reader: each run ends by itself
# (well within its bound), with the exit code and the words on standard error each row
# expects. Closed input is ended input; closed output goes nowhere; a full disk is an
# error the player is told of; a reader that leaves is a player who left.
# stream_case <name> <exit code> <stderr, empty for none> <shell command, $GAME the game>
GAME="env -u DISPLAY timeout 20 $MARROWICK --plain"
stream_case() {
  local name=$1 expected=$2 said=$3 command=$4 code=0
  LAST="$P_OUT/$name"
  mkdir -p "$LAST"
  : >"$LAST/out"
  (cd "$LAST" && set +o pipefail && eval "$command") 2>"$LAST/err" || code=$?
  [ "$code" = "$expected" ] || fail "$name: exit code $code, expected $expected"
  [ "$(cat "$LAST/err")" = "$said" ] || fail "$name: stderr \"$(cat "$LAST/err")\", expected \"$said\""
}
walk=$(lines streams '' s n)
stream_case closed_input 0 "" '$GAME <&- >out'
[ -s "$LAST/out" ] || fail "closed_input: nothing printed"
stream_case closed_input_and_output 0 "" '$GAME <&- >&-'
stream_case closed_output 0 "" '$GAME <"$walk" >&-'
stream_case full_output 1 "marrowick: cannot write the game to standard output: No space left on device." \
  '$GAME <"$walk" >/dev/full'
# "yes n" never ends the input, and head leaves while the game prints nothing more: only
# the reader's leaving ends the game.
stream_case reader_leaves 0 "" 'yes n | $GAME | head -n 12 >out; exit ${PIPESTATUS[1]}'
echo PASS
