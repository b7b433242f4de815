#!/usr/bin/env bash
# The run-time error dialog and the critical box, drawn in the terminal over the screen
# and answered from its keys: Y (the next statement runs), N (the program stops), Enter
# (the default: Yes), a close request while the box is open (answered No), and an OK box
# (Enter); every run ends with 0 and the terminal as it was.
source "$(dirname "$0")/terminal_lib.sh"

stderr_has() { grep -qF -- "$1" "$RUN/program.stderr"; }

# box_open <mode>: the probe in a pane, its box on the screen.
box_open() {
  start_in_pane "$FRAME_PROBE" "$1" --terminal
  wait_text "$2"
}

# Yes by Y: line 6 runs; the box goes and the end prompt waits for a key.
box_open error "Unhandled Error #9"
pane_has "Line:5" && pane_has "Subscript out of range" && pane_has "Continue?" ||
  fail "the box lacks its text"
pane_has "[ Yes ]  [ No ]" || fail "the box lacks its buttons"
keys x F1  # no answer
until_true 2 stderr_has "statement 6 ran" && fail "a key that answers nothing answered"
keys y
until_true 10 stderr_has "reached end" || fail "the script did not go on after Yes"
wait_gone "Unhandled Error #9"
stderr_has "statement 6 ran" || fail "line 6 did not run"
wait_text "Press any key to continue"
keys space
expect_exit 0
expect_terminal_restored

# Enter: the default button, Yes.
box_open error "Unhandled Error #9"
keys Enter
until_true 10 stderr_has "statement 6 ran" || fail "Enter did not answer Yes"
wait_text "Press any key to continue"
keys space
expect_exit 0

# No by N: nothing after line 5 runs.
box_open error "Unhandled Error #9"
keys n
expect_exit 0
expect_terminal_restored
stderr_has "statement 4 ran" || fail "line 4 did not run"
stderr_has "statement 6 ran" && fail "line 6 ran after No"
stderr_has "reached end" && fail "the end was reached after No"

# A close request while the box is open: nobody answers it, so it is No.
box_open error "Unhandled Error #9"
kill -s TERM "$PROGRAM_PID"
expect_exit 0
expect_terminal_restored
stderr_has "statement 6 ran" && fail "line 6 ran after a close request"

# A memory-block error: OK only; Y does nothing, Enter ends the process with 0.
box_open critical "Critical Error #301"
pane_has "[ OK ]" || fail "the critical box lacks its button"
pane_has "Invalid size" || fail "the critical box lacks its text"
keys y
until_true 2 ended && fail "Y answered an OK box"
keys Enter
expect_exit 0
expect_terminal_restored
echo PASS
