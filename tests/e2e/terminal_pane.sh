#!/usr/bin/env bash
# Runs a program in a tmux pane for the terminal tests: terminal_pane.sh <folder>
# <program> [arguments...]. Notes the pane terminal's modes (stty -g) before and after,
# the program's pid, its standard error and its exit code, then keeps the pane open
# for the test to read its state.
out=$1
shift
job_control=0
if [ "${1:-}" = --job-control ]; then
  job_control=1
  shift
fi
# The pane closing ends the program; this shell outlives it to note the exit code.
trap 'true' HUP
stty -g >"$out/stty.before"
# (The shell's own report of a program ended by a signal goes nowhere: the pane shows
# only what the program left.)
run() { bash -c 'echo $$ >"$0/pid"; exec "$@"' "$out" "$@" 2>"$out/program.stderr"; }
if [ "$job_control" = 1 ]; then
  # As an interactive shell runs it: in a process group of its own, in the foreground
  # (a stop signal stops such a group; one the shell shares is orphaned and is not
  # stopped). A stopped program stays so until continued.
  { python3 -c '
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    os.execvp(sys.argv[1], sys.argv[1:])
_, status = os.waitpid(pid, 0)
os.tcsetpgrp(0, os.getpgrp())
sys.exit(os.waitstatus_to_exitcode(status) % 256 if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
' bash -c 'echo $$ >"$0/pid"; exec "$@"' "$out" "$@" 2>"$out/program.stderr"; } 2>/dev/null
  code=$?
else
  { run "$@"; } 2>/dev/null
  code=$?
fi
stty -g >"$out/stty.after" 2>/dev/null
echo "$code" >"$out/exit"
echo "PANE DONE"
read -r _ || true
