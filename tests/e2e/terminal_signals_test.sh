#!/usr/bin/env bash
# The close request from outside: SIGTERM, SIGHUP and SIGINT, and the terminal closing,
# end the game with exit code 0 and the terminal as it was. Ctrl+C typed in the game is
# a key, not a signal. Without a terminal --terminal refuses to start.
source "$(dirname "$0")/terminal_lib.sh"

# at_prompt: a game in a fresh pane, at its first prompt.
at_prompt() {
  start_in_pane "$MARROWICK" --terminal
  wait_text "ruined streets of the small farming town"
  press_until space "If you are stuck just type HELP."
}

for signal in TERM HUP INT; do
  at_prompt
  kill -s "$signal" "$PROGRAM_PID"
  expect_exit 0
  expect_terminal_restored
done

# On the introduction and at the end prompt, where the script waits for a key.
start_in_pane "$MARROWICK" --terminal
wait_text "ruined streets of the small farming town"
kill -s TERM "$PROGRAM_PID"
expect_exit 0
expect_terminal_restored

at_prompt
say "quit"
wait_text "Press any key to continue"
kill -s HUP "$PROGRAM_PID"
expect_exit 0
expect_terminal_restored

# A crash or a fatal signal: the terminal is put back, then the process ends as the signal
# ends it (exit status 128 + its number). Under AddressSanitizer a SIGSEGV is its report's
# and ends with its exit code, 1.
for row in SEGV:11 ABRT:6 QUIT:3 USR1:10 ALRM:14; do
  signal=${row%%:*}
  expected=$((128 + ${row#*:}))
  [ "${MW_SANITIZED:-0}" = 1 ] && [ "$signal" = SEGV ] && expected=1
  at_prompt
  kill -s "$signal" "$PROGRAM_PID"
  expect_exit "$expected"
  expect_terminal_restored
done

# Stopped from outside: the shell's screen and cursor are back while the game is stopped;
# continued, the game takes the terminal again and plays on.
screen_state() { tm display-message -p -t game '#{alternate_on} #{cursor_flag} #{wrap_flag}'; }
start_in_pane --job-control "$MARROWICK" --terminal
wait_text "ruined streets of the small farming town"
press_until space "If you are stuck just type HELP."
kill -s TSTP "$PROGRAM_PID"
stopped() { grep -q '^State:.*T' "/proc/$PROGRAM_PID/status"; }
until_true 10 stopped || fail "the game did not stop"
until_true 10 test "$(screen_state)" = "0 1 1" || fail "stopped: screen state $(screen_state)"
kill -s CONT "$PROGRAM_PID"
until_true 10 test "$(screen_state)" = "1 0 0" || fail "continued: screen state $(screen_state)"
wait_text "If you are stuck just type HELP."
say "quit"
wait_text "Press any key to continue"
keys space
expect_exit 0
expect_terminal_restored

# Ctrl+C, Ctrl+Z and Ctrl+\ are keys: at the prompt, as in the window, a Ctrl+letter
# types its letter, and Ctrl+\ nothing; the game goes on.
at_prompt
keys C-c C-z 'C-\'
type_text "n"
until_true 10 prompt_is "> CZN" || fail "the game did not go on after Ctrl+C: $(pane_text)"
kill -0 "$PROGRAM_PID" || fail "Ctrl+C ended the game"
keys Enter
wait_text "The smell of death"

# The pane closed under the game: its terminal is gone (a hang-up and the end of input).
tm kill-pane -t game
expect_exit 0

# Standard input or output not a terminal: refused at once, with a reason.
set +e
"$MARROWICK" --terminal </dev/null >"$T_OUT/out" 2>"$T_OUT/err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "not a terminal: exit code $code"
grep -qF -- "--terminal needs a terminal" "$T_OUT/err" || fail "not a terminal: $(cat "$T_OUT/err")"
echo PASS
