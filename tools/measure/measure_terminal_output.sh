#!/usr/bin/env bash
# What marrowick --terminal sends to its terminal and what it costs while the game waits,
# in one run inside a private tmux server (80 x 30, TERM as tmux sets it): the bytes of
# the first screen, the bytes per second on the introduction (nothing changes) and at the
# prompt (only the countdown changes, thirty times a second), against what rewriting the
# whole screen on every frame would send; and the CPU of the process and of each thread
# on both screens. The terminal loop runs on the main thread (shown as "window").
# Usage: tools/measure/measure_terminal_output.sh <marrowick> [seconds per screen]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game=${1:?marrowick binary}
seconds=${2:-10}
source "$here/process_cpu.sh"

out=$(mktemp -d "${TMPDIR:-/tmp}/terminal-output.XXXXXX")
socket="$out/tmux.sock"
tm() { tmux -S "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$out"' EXIT
fail() { echo "measure_terminal_output: $*" >&2; exit 1; }

wait_text() {
  local i
  for i in $(seq 1 200); do
    tm capture-pane -p -t m | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "no \"$1\" in the pane"
}
bytes() { stat -c %s "$out/pane.out"; }

# bytes_per_second <label>: what the pane receives over the measuring time.
bytes_per_second() {
  local before after start end
  before=$(bytes)
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(bytes)
  end=$(date +%s.%N)
  awk -v b=$((after - before)) -v s="$start" -v e="$end" -v label="$1" \
    'BEGIN { printf "%s: %d bytes in %.2f s = %.0f bytes/s\n", label, b, e - s, b / (e - s) }'
}

: >"$out/pane.out"
tm -f /dev/null new-session -d -s m -x 80 -y 30 \
  "bash -c 'echo \$\$ >$out/pid; exec env -u DISPLAY $(printf %q "$game") --terminal'"
tm pipe-pane -t m "cat >>$out/pane.out"
for i in $(seq 1 100); do [ -s "$out/pid" ] && break; sleep 0.05; done
pid=$(cat "$out/pid")
wait_text "ruined streets of the small farming town"
sleep 0.5  # past the first screen's own frames
echo "first screen (introduction): $(bytes) bytes"
bytes_per_second "introduction, waiting for a key"
thread_roles "$pid" "$out/roles"
measure_thread_cpu "$pid" "$seconds" "introduction" "$out/roles"

tm send-keys -t m space
wait_text "If you are stuck just type HELP."
sleep 0.5
bytes_per_second "prompt, the countdown running"
measure_thread_cpu "$pid" "$seconds" "prompt" "$out/roles"
echo "for scale: the whole 80 x 30 screen rewritten on each of 30 frames a second would be" \
     "at least $((80 * 30 * 30)) bytes/s"
