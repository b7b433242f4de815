#!/usr/bin/env bash
# The run-time error dialog and the critical box in the line mode: printed with their
# caption and text, answered by a line. y, yes or an empty line is Yes (the next
# statement runs), n is No (the program stops), a line that answers nothing asks again,
# the end of the input answers No; any line answers an OK box. Every run ends with exit
# code 0. The errors come from the frame probe's scripts.
source "$(dirname "$0")/plain_lib.sh"

stderr_has() { grep -qF -- "$1" "$LAST/err" || fail "$(basename "$LAST"): stderr lacks \"$1\""; }
stderr_lacks() { ! grep -qF -- "$1" "$LAST/err" || fail "$(basename "$LAST"): stderr has \"$1\""; }

# box <name> <mode> <lines...>: the probe's script in the line mode on those lines.
box() {
  local name=$1 mode=$2
  shift 2
  play "$name" "$(lines "$name" "$@")" "$FRAME_PROBE" "$mode" --plain
}

box yes error 'y' ''
has "[Unhandled Error #9]"
has "Answer y (Yes) or n (No):"
stderr_has "statement 6 ran"
last_line_is "Press any key to continue"

box asked_again error 'maybe' '\\t' 'YES' ''
has "Answer y (Yes) or n (No)."
has "No clock is on the screen."
stderr_has "statement 6 ran"

box empty_line error '' ''
stderr_has "statement 6 ran"

box no error 'n' 'y'
stderr_has "statement 4 ran"
stderr_lacks "statement 6 ran"
stderr_lacks "reached end"

# The input ends while the box waits: nobody can answer, so it is No.
box input_ended error
stderr_lacks "statement 6 ran"
has "[Unhandled Error #9]"

box critical critical 'n'
has "[Critical Error #301]"
has "Press Enter (OK):"
stderr_lacks "statement 6 ran"
echo PASS
