#!/usr/bin/env bash
# The X connection lost while the game runs, on the introduction or at the prompt with
# the clock running: the display server ends, or it drops the game as a client (xkill,
# XKillClient). Every time the process ends once, with exit code 1 and one line saying
# why, never by a signal (a crash in a thread that met the closed connection after
# another had begun to end the process, or a write to the closed connection).
# The server is ended with SIGTERM, not killed outright: a killed server leaves its lock
# file behind, and two servers of tests running side by side may both take it over and
# serve the same display.
source "$(dirname "$0")/lib.sh"

MESSAGE="marrowick: the connection to the X display was lost; the game ends."

stop_xvfb() {
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
}

# lose_display <how> <where>: one game on a display of its own, cut off at that point.
lose_display() {
  local how=$1 where=$2 count
  start_xvfb
  start_game "$MARROWICK"
  WIN=$(wait_window Untitled)
  xdotool windowmove "$WIN" 0 0
  wait_screen "$WIN" "intro" "ruined streets of the small farming town"
  if [ "$where" = prompt ]; then
    xdotool windowfocus "$WIN"
    xdotool key space
    wait_screen "$WIN" "prompt" "If you are stuck just type HELP."
  fi
  case $how in
    server-ends) kill -TERM "$XVFB_PID" ;;
    client-killed) xkill -id "$WIN" >/dev/null ;;
  esac
  expect_exit_code 1 20
  count=$(grep -cxF -- "$MESSAGE" "$E2E_OUT/game.stderr" || true)
  [ "$count" = 1 ] || fail "$how at the $where: the message came $count times"
  expect_stderr_lacks "X connection to"
  stop_xvfb
  echo "$how at the $where: exit code $GAME_EXIT"
}

for round in 1 2 3; do
  for how in server-ends client-killed; do
    for where in intro prompt; do
      lose_display "$how" "$where"
    done
  done
done
echo PASS
