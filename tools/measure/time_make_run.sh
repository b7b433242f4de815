#!/usr/bin/env bash
# Times `make run` as a new player meets it: in a fresh clone of HEAD, with the packages
# installed but an empty compiler cache, from the command to the game's window on a private
# Xvfb. Prints the seconds for each of N runs (default 3), each in a clone of its own.
# Usage: tools/measure/time_make_run.sh [N]
set -euo pipefail
runs=${1:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/mw-run.XXXXXX)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -- -"$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The packages first, so that no run pays for them.
make -C "$root" -s deps >/dev/null

Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

for run in $(seq 1 "$runs"); do
  clone=$work/clone$run
  git clone -q "$root" "$clone"
  export CCACHE_DIR=$work/ccache$run
  mkdir -p "$CCACHE_DIR"
  start=$(date +%s.%N)
  setsid make -C "$clone" -s run >"$work/run$run.log" 2>&1 &
  game_pid=$!
  # Until a window named as the game's shows, or make ends without one (a failed build).
  until xdotool search --name '^Untitled$' >/dev/null 2>&1; do
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/run$run.log" >&2; exit 1; }
    sleep 0.2
  done
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
  echo "run $run: the window opened after $seconds s"
  kill -- -"$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
done
