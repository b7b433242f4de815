#!/usr/bin/env bash
# What marrowick --plain costs: the time from start to the introduction's first line on
# its output (over several starts: least, median, most; beside it the time a start that
# only prints --help takes, which is the cost of loading the program), and the CPU of the process and
# of each thread while the game waits on the introduction (nothing changes) and at the
# prompt (the countdown runs, thirty frames a second, none of them printed). The line
# mode's loop runs on the main thread (shown as "window").
# Usage: tools/measure/measure_plain.sh <marrowick> [starts] [seconds per screen]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game=${1:?marrowick binary}
starts=${2:-20}
seconds=${3:-10}
source "$here/process_cpu.sh"

out=$(mktemp -d "${TMPDIR:-/tmp}/plain-measure.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "measure_plain: $*" >&2; exit 1; }

now_ns() { date +%s%N; }

# start_game: the game on a pipe of ours (GAME[1] its input, GAME[0] its output).
start_game() {
  coproc GAME { exec env -u DISPLAY "$game" --plain 2>"$out/stderr"; }
}

# read_until <text>: reads the game's output until a line that is the text.
read_until() {
  local line
  while IFS= read -r -t 20 line <&"${GAME[0]}"; do
    [ "$line" = "$1" ] && return 0
  done
  fail "no line \"$1\""
}

# end_game: closes its input (the close request) and waits for its exit code.
end_game() {
  local pid=$GAME_PID code=0
  exec {GAME[1]}>&-
  wait "$pid" || code=$?
  [ "$code" = 0 ] || fail "exit code $code: $(cat "$out/stderr")"
}

: >"$out/help_times"
for i in $(seq 1 "$starts"); do
  begin=$(now_ns)
  env -u DISPLAY "$game" --help >/dev/null
  end=$(now_ns)
  echo $(((end - begin) / 1000)) >>"$out/help_times"
done
summary() {
  sort -n "$2" | awk -v n="$starts" -v label="$1" '
    { t[NR] = $1 }
    END { printf "%s, %d starts: least %.1f ms, median %.1f ms, most %.1f ms\n",
          label, n, t[1] / 1000, t[int((n + 1) / 2)] / 1000, t[n] / 1000 }'
}
summary "start to the end of --help (loading the program)" "$out/help_times"

: >"$out/times"
for i in $(seq 1 "$starts"); do
  begin=$(now_ns)
  start_game
  IFS= read -r -t 20 first <&"${GAME[0]}" || fail "no first line"
  end=$(now_ns)
  [ "$first" = "Long ago a world was made by man and given life by a god who loved it so." ] ||
    fail "the first line is \"$first\""
  echo $(((end - begin) / 1000)) >>"$out/times"
  end_game
done
summary "start to the introduction's first line" "$out/times"

start_game
pid=$GAME_PID
read_until "and win back the normal life you once had."
sleep 0.5
thread_roles "$pid" "$out/roles"
measure_thread_cpu "$pid" "$seconds" "introduction, waiting for a key" "$out/roles"
printf '\n' >&"${GAME[1]}"
read_until ">"
sleep 0.5
measure_thread_cpu "$pid" "$seconds" "prompt, the countdown running" "$out/roles"
end_game
echo "closed by the end of the input: exit code 0"
