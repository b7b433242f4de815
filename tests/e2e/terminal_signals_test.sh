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
