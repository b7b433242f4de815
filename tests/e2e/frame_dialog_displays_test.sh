#!/usr/bin/env bash
# The run-time error dialog where the desktop is not simple: under a window manager that
# shows a window's frame only a moment after mapping the window (the dialog must not
# give itself the keys before it can be seen, and no X error may end the game), and on
# the display named by -display when DISPLAY is unset or names another server.
source "$(dirname "$0")/lib.sh"
start_xvfb

# answer <y|n> [program arguments...]: the probe's error dialog on $DISPLAY answered with
# the key; Yes goes on to the end-of-program prompt, No ends the program at once.
answer() {
  local key=$1 win dialog
  shift
  win=$(wait_window Untitled)
  dialog=$(wait_window "Unhandled Error #9")
  type_keys "$dialog" "$key"
  if [ "$key" = y ]; then
    until_true 20 grep -q "reached end" "$E2E_OUT/game.stderr" || fail "the script did not go on after Yes"
    type_keys "$win" space
  fi
  expect_exit_code 0 15
  if [ "$key" = n ]; then expect_stderr_lacks "statement 6 ran"; fi
  return 0
}

# -display with DISPLAY unset.
start_game env -u DISPLAY "$FRAME_PROBE" error -display "$DISPLAY"
answer y

# -display naming this server while DISPLAY names another.
OTHER_FD="$E2E_OUT/other_displayfd"
Xvfb -displayfd 8 -screen 0 640x480x24 -nolisten tcp -noreset 8>"$OTHER_FD" 2>"$E2E_OUT/other.log" &
OTHER_PID=$!
trap 'kill "$OTHER_PID" 2>/dev/null || true; cleanup' EXIT
until_true 10 test -s "$OTHER_FD" || fail "the second Xvfb did not start"
start_game env DISPLAY=":$(tr -d '[:space:]' <"$OTHER_FD")" "$FRAME_PROBE" error -display "$DISPLAY"
answer n

# A window manager that shows frames late: answered Yes, then No.
"$LATE_FRAME_WM" 400 >"$E2E_OUT/wm.out" 2>"$E2E_OUT/wm.err" &
WM_PID=$!
until_true 10 grep -q ready "$E2E_OUT/wm.out" || fail "the window manager did not start: $(cat "$E2E_OUT/wm.err")"
for key in y n; do
  start_game "$FRAME_PROBE" error
  answer "$key"
  expect_stderr_lacks "BadMatch"
done
echo PASS
