#!/usr/bin/env bash
# What the real game costs while it waits, in one run under a private Xvfb: CPU and
# wake-ups a second of the whole process and of each thread on every waiting screen
# (the still ones, and the prompt, whose clock is redrawn 30 times a second), the time
# from the launch to the introduction's first drawn row, and anonymous memory at the
# prompt after 50 and 500 turns.
# Usage: tools/measure/measure_game_idle.sh <marrowick> <game_probe> <screen_text> [seconds per screen]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game=${1:?marrowick binary}
probe=${2:?game_probe binary}
SCREEN_TEXT=${3:?screen_text binary}
seconds=${4:-10}
source "$here/../../tests/e2e/lib.sh"
source "$here/process_cpu.sh"

PROMPT_ROW=22

say() {
  xdotool type --delay 60 -- "$1"
  xdotool key --delay 60 Return
}

# screen <label> <fixed text on it>: the screen reached, then its CPU and wake-ups measured.
screen() {
  wait_screen "$WIN" screen "$2"
  sleep 0.5  # past the frames of the change itself
  [ -s "$E2E_OUT/roles.$GAME_PID" ] || thread_roles "$GAME_PID" "$E2E_OUT/roles.$GAME_PID"
  measure_thread_cpu "$GAME_PID" "$seconds" "$1" "$E2E_OUT/roles.$GAME_PID"
}

anonymous_memory() {
  awk -v label="$1" '/^Anonymous:/ { printf "%s: anonymous memory %.1f MB\n", label, $2 / 1024 }' \
    "/proc/$GAME_PID/smaps_rollup"
}

# play_turns <count>: plain turns at the prompt (an unknown command each).
play_turns() { "$probe" turns "$WIN" "$PROMPT_ROW" "$1" || fail "turns did not complete"; }

start_xvfb
launch=$(date +%s%N)
start_game "$game"
first=$("$probe" first-ink "$launch" 20) || fail "no first frame"
echo "first frame: launch to the introduction's first drawn row: $first"
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0
focus_window "$WIN"
screen "introduction" "ruined streets of the small farming town"

xdotool key space
screen "command prompt" "If you are stuck just type HELP."

say "i"
screen "inventory" "PRESS ANY KEY"
xdotool key space
wait_screen "$WIN" prompt "If you are stuck just type HELP."

say "examine crowbar"
screen "examine" "crowbar"
xdotool key space
wait_screen "$WIN" prompt "If you are stuck just type HELP."

say "help"
wait_screen "$WIN" help "PRESS ANY KEY"
sleep 0.3
xdotool key space
sleep 0.3
screen "help after its first key" "PRESS ANY KEY"
xdotool key space
wait_screen "$WIN" prompt "If you are stuck just type HELP."

say "use crowbar"
screen "\"On what?\"" "On what?"
xdotool key space
wait_screen "$WIN" prompt "If you are stuck just type HELP."

# The help, inventory, examine and "On what?" turns count with these.
play_turns 46
anonymous_memory "at the prompt after 50 turns"
play_turns 450
anonymous_memory "at the prompt after 500 turns"

# The win: walk to the monster (the reader at each prompt), use the crowbar on it.
for step in "s:An eerie silence" "s:There is not a soul" "w:The dead silence" \
            "s:You cross the silent street" "e:A normal life was all" "e:You stand in fear"; do
  say "${step%%:*}"
  wait_screen "$WIN" walk "${step#*:}"
done
say "use crowbar"
wait_screen "$WIN" on_what "On what?"
sleep 0.3
xdotool key space
screen "win ending" "You walk home through the ruins"
xdotool key Return
screen "\"Press any key to continue\" (win)" "Press any key to continue"
xdotool key x
expect_exit_code 0 15

# The death: its ending text waits for a key that is usually there already, so the
# end prompt follows at once; the death text alone is measured with no key left.
start_game "$game"
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0
focus_window "$WIN"
wait_screen "$WIN" intro "ruined streets of the small farming town"
xdotool key space
wait_screen "$WIN" prompt "If you are stuck just type HELP."
say "run home"
screen "\"Press any key to continue\" (death)" "Press any key to continue"
xdotool key a
expect_exit_code 0 15
