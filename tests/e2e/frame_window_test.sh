#!/usr/bin/env bash
# The game's window appears titled "Untitled"; the close button's request ends the
# process with exit code 0 through the exit sequence, the window staying until then.
source "$(dirname "$0")/lib.sh"
start_xvfb

start_game "$MARROWICK"
win=$(wait_window Untitled)
capture "$win" "$E2E_OUT/window.png"
[ -s "$E2E_OUT/window.png" ] || fail "empty capture"
send_close "$win"
expect_exit_code 0 15

# A script stuck for a while in a call that does not poll: the close request is taken,
# but the process ends only once the script parks, and the window stays open until then.
# The probe reports the end of each stuck call and whether the exit had begun by then.
start_game "$FRAME_PROBE" slow
win=$(wait_window Untitled)
send_close "$win"
stuck_call_over() { grep -q "slow statement done, exit in progress" "$E2E_OUT/game.stderr"; }
for i in $(seq 1 300); do
  # The window first: once the call is over the process may end and take it along.
  if window_exists "$win"; then
    stuck_call_over && break
  else
    stuck_call_over || fail "the window went away while the script was still stuck"
    break
  fi
  sleep 0.05
done
expect_exit_code 0 15
expect_stderr_has "slow statement done, exit in progress"
echo PASS
