#!/usr/bin/env bash
# The game played in the line mode (marrowick --plain) from files and pipes on standard
# input: the win by the shortest way gives the transcript kept beside this test (the
# clock's figures masked); a death and a quit; the commands of the mode; the same game
# typed slowly through a pipe prints the same; and the end of the input at every kind of
# wait the game has ends it. Every run ends with exit code 0 and nothing on stderr.
source "$(dirname "$0")/plain_lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

# ---- the win --------------------------------------------------------------------------
play win "$here/plain_win.walkthrough"
quiet_stderr
story "$LAST/out" >"$LAST/story"
diff -u "$here/plain_win.transcript" "$LAST/story" >&2 || fail "the win's transcript differs"

# The same lines typed slowly, as a player would: while the game waits at a prompt
# nothing is printed (the clock's row is left out), so the transcript is the same.
# A pipe, written line by line with pauses; the game reads it as it comes.
slow_input() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line"
    sleep 0.3
  done <"$here/plain_win.walkthrough"
}
LAST="$P_OUT/slow"
mkdir -p "$LAST"
code=0
slow_input | env -u DISPLAY timeout "$RUN_SECONDS" "$MARROWICK" --plain >"$LAST/out" 2>"$LAST/err" || code=$?
[ "$code" = 0 ] || fail "slow: exit code $code"
quiet_stderr
story "$LAST/out" | diff -u "$here/plain_win.transcript" - >&2 || fail "typed slowly, the win's transcript differs"

# ---- a death and a quit -----------------------------------------------------------------
play death "$(lines death '' 'run home' '')"
quiet_stderr
has "You turned your back just a moment. The creature sliced you in two."
last_line_is "Press any key to continue"

# The typed command is not printed back, and the lines after an ending are never used.
play quit "$(lines quit '' '  qUiT  ' '' 's' 's')"
quiet_stderr
lacks "QUIT"
lacks "An eerie silence"
last_line_is "Press any key to continue"

# ---- the mode's own commands ------------------------------------------------------------
# \h lists them; \c prints the clock's row with each change; \s the whole screen; \q
# ends the game as closing the window does, so the line after it is never typed.
play commands "$(lines commands '' '\\h' '\\c' 's' '\\s' '\\x' '\\q' 'n')"
quiet_stderr
for text in '  \t  the time left, as the clock shows it' '[screen]' '[end of screen]' \
            'Unknown command \x (\h lists the commands).' "The clock's row is printed from now on."; do
  has "$text"
done
grep -qE '^ +[0-9]+: ?[0-9]+\.[0-9]+$' "$LAST/out" || fail "\\c printed no clock"
[ "$(grep -c '^The smell of death' "$LAST/out")" = 1 ] || fail "the line after \\q was typed"
# The screen \s printed is the whole screen: the title, the clock and the prompt too.
awk '/^\[screen\]$/,/^\[end of screen\]$/' "$LAST/out" >"$LAST/screen"
grep -qxF "                            Marrowick" "$LAST/screen" || fail "\\s lacks the title"
grep -qxF "An eerie silence settles over the empty lane." "$LAST/screen" || fail "\\s lacks the text"
grep -qE '^ +[0-9]+: ?[0-9]+\.[0-9]+$' "$LAST/screen" || fail "\\s lacks the clock"

# ---- close signals --------------------------------------------------------------------
# SIGTERM and SIGHUP at the prompt, with the input still open, end the game as closing
# its window does. (A shell starts background programs with SIGINT ignored, which the
# game keeps so, as it does under nohup.)
for signal in TERM HUP; do
  LAST="$P_OUT/signal_$signal"
  mkdir -p "$LAST"
  mkfifo "$LAST/input"
  exec 3<>"$LAST/input"
  # env runs the game in its own process, so the signal reaches the game itself.
  env -u DISPLAY "$MARROWICK" --plain <"$LAST/input" >"$LAST/out" 2>"$LAST/err" &
  pid=$!
  printf '\n' >&3
  for i in $(seq 1 200); do grep -qxF ">" "$LAST/out" && break; sleep 0.05; done
  has ">"
  kill -s "$signal" "$pid"
  code=0
  wait "$pid" || code=$?
  exec 3>&-
  [ "$code" = 0 ] || fail "SIG$signal: exit code $code"
  quiet_stderr
done

# ---- the end of the input at every kind of wait -------------------------------------------
# <name> <the last line printed> <lines...>: the input ends there; the game ends with it.
# Where the game has not moved, no line was printed twice.
ends_at() {
  local name=$1 last=$2
  shift 2
  play "eof_$name" "$(lines "eof_$name" "$@")"
  quiet_stderr
  last_line_is "$last"
  [ "$name" = win_wait ] || no_line_twice
}
ends_at introduction "and win back the normal life you once had."
ends_at prompt ">" ''
ends_at help_sleep "PRESS ANY KEY..." '' 'help'
ends_at help_wait "PRESS ANY KEY..." '' 'help' ''
ends_at inventory "PRESS ANY KEY..." '' 'inv'
ends_at on_what "On what?" '' 'use crowbar'
ends_at crowbar "and now covered in a layer of rust..." '' 'examine crowbar'
ends_at win_wait "your life and set out for the next town to start over." \
  '' s s w s e e 'use crowbar' ''
ends_at end_prompt "Press any key to continue" '' 'end'
echo PASS
