# Helpers for the terminal tests: the program in an 80 x 30 pane of a private tmux
# server, keys sent with send-keys, the pane read back with capture-pane, and the pane
# terminal's state after the program ends. Source this file from a test script.
#
# Programs come from the environment (set by the test registration): MARROWICK,
# KEYBOARD_PROBE, FRAME_PROBE. Every wait polls a condition, bounded in time. Artefacts
# go to a fresh folder of this test's own, removed at the end unless E2E_KEEP=1.
set -euo pipefail

T_OUT=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-terminal.XXXXXX")
TMUX_SOCKET=""  # each run has a server of its own: a dying one never takes a new run
PANE_SCRIPT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/terminal_pane.sh"
RUN=""  # this run's folder: pid, exit, stty.before, stty.after, program.stderr
RUNS=0
WAIT_SECONDS=20

tm() { [ -n "$TMUX_SOCKET" ] && tmux -S "$TMUX_SOCKET" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$RUN" ]; then
    echo "--- pane:" >&2
    tm capture-pane -p -t game >&2 2>/dev/null || true
    echo "--- program stderr:" >&2
    tail -n 20 "$RUN/program.stderr" >&2 2>/dev/null || true
  fi
  exit 1
}

cleanup() {
  tm kill-server 2>/dev/null || true
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "artefacts kept in $T_OUT" >&2
  else
    rm -rf "$T_OUT"
  fi
}
trap cleanup EXIT

# until_true <seconds> <command...>: runs the command until it succeeds, up to the bound.
until_true() {
  local limit=$1 i
  shift
  for i in $(seq 1 $((limit * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# start_in_pane [--job-control] [VAR=value...] <program> [arguments...]: a new tmux
# server with one 80 x 30 pane running the program, without DISPLAY, with the
# environment given; with --job-control, as an interactive shell runs it (see
# terminal_pane.sh).
start_in_pane() {
  tm kill-server 2>/dev/null || true
  RUNS=$((RUNS + 1))
  RUN="$T_OUT/run$RUNS"
  mkdir -p "$RUN"
  TMUX_SOCKET="$RUN/tmux.sock"
  local command
  local job_control=()
  if [ "$1" = --job-control ]; then
    job_control=(--job-control)
    shift
  fi
  command=$(printf '%q ' bash "$PANE_SCRIPT" "$RUN" "${job_control[@]}" env -u DISPLAY "$@")
  tm -f /dev/null new-session -d -s game -x 80 -y 30 "$command"
  tm set-option -g status off
  until_true "$WAIT_SECONDS" test -s "$RUN/pid" || fail "the program did not start"
  PROGRAM_PID=$(cat "$RUN/pid")
}

pane_text() { tm capture-pane -p -t game; }
pane_has() { pane_text | grep -qF -- "$1"; }
pane_lacks() { ! pane_has "$1"; }
ended() { test -s "$RUN/exit"; }

# wait_text <text> [seconds]: until the pane shows it.
wait_text() {
  local text=$1 limit=${2:-$WAIT_SECONDS}
  until_true "$limit" pane_has "$text" && return 0
  ended && fail "the program ended while waiting for: $text"
  fail "no \"$text\" in the pane"
}

# wait_gone <text> [seconds]: until the pane no longer shows it.
wait_gone() {
  until_true "${2:-$WAIT_SECONDS}" pane_lacks "$1" || fail "\"$1\" stays in the pane"
}

keys() { tm send-keys -t game "$@"; }
type_text() { tm send-keys -t game -l -- "$1"; }

# press_until <tmux key> <text>: presses the key until the pane shows the text. A key
# that a screen's start throws away is pressed again.
press_until() {
  local key=$1 text=$2 attempt
  for attempt in 1 2 3 4 5; do
    keys "$key"
    until_true 3 pane_has "$text" && return 0
  done
  fail "pressing $key never showed: $text"
}

# say <command>: types it at the prompt, and once the prompt shows it (typed again if
# the turn's start threw the keys away), Enter.
say() {
  local upper attempt
  upper=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
  for attempt in 1 2 3 4 5; do
    type_text "$1"
    if until_true 3 prompt_is "> $upper"; then
      keys Enter
      return 0
    fi
    keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
  done
  fail "the prompt never showed \"> $upper\""
}
prompt_is() { pane_text | grep -qx -- "$1"; }

# expect_exit <code> [seconds]: the program ends with that code.
expect_exit() {
  until_true "${2:-$WAIT_SECONDS}" ended || fail "the program did not end"
  local code
  code=$(cat "$RUN/exit")
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}

# expect_terminal_restored: after the program's end the pane's terminal is as before:
# the same stty modes, the main screen (holding nothing the program drew), the cursor
# shown, line wrap on, and colours reset for what is written next.
expect_terminal_restored() {
  until_true "$WAIT_SECONDS" pane_has "PANE DONE" || fail "the pane shell did not go on"
  cmp -s "$RUN/stty.before" "$RUN/stty.after" ||
    fail "stty modes changed: $(cat "$RUN/stty.before") -> $(cat "$RUN/stty.after")"
  local state
  state=$(tm display-message -p -t game '#{alternate_on} #{cursor_flag} #{wrap_flag}')
  [ "$state" = "0 1 1" ] || fail "alternate screen, cursor, wrap: $state, expected 0 1 1"
  [ "$(pane_text | grep -v '^$')" = "PANE DONE" ] || fail "the main screen holds: $(pane_text)"
  tm capture-pane -p -e -t game | grep -F "PANE DONE" | grep -q $'\e\\[' &&
    fail "colours not reset: $(tm capture-pane -p -e -t game | grep -F 'PANE DONE' | cat -v)"
  return 0
}
