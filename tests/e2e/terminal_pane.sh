#!/usr/bin/env bash
# Runs a program in a tmux pane for the terminal tests: terminal_pane.sh <folder>
# <program> [arguments...]. Notes the pane terminal's modes (stty -g) before and after,
# the program's pid, its standard error and its exit code, then keeps the pane open
# for the test to read its state.
out=$1
shift
# The pane closing ends the program; this shell outlives it to note the exit code.
trap 'true' HUP
stty -g >"$out/stty.before"
bash -c 'echo $$ >"$0/pid"; exec "$@"' "$out" "$@" 2>"$out/program.stderr"
code=$?
stty -g >"$out/stty.after" 2>/dev/null
echo "$code" >"$out/exit"
echo "PANE DONE"
read -r _ || true
