#!/usr/bin/env bash
# The Windows executable played under Wine on Xvfb, the way the Linux window is: the
# introduction, a win, a death, a quit after stray keys, close requests while typing, on
# the introduction and on help (the Linux play test's games, run on the exe), --scale and
# --fullscreen (the Linux big-screen test, on the exe), then
# Ctrl+Break at the prompt and the run-time error dialog answered Yes and No. The error
# comes from a test build of the game that raises one when F12 is held at the prompt.
# Every run ends with exit code 0.
#
# Environment: WINDOWS_EXE (the packaged marrowick.exe), WINDOWS_ERROR_EXE (the test
# build), WINE_RUN (tools/wine/wine_run.sh), MW_WINEPREFIX, SEND_CLOSE, SCREEN_TEXT.
here=$(cd "$(dirname "$0")" && pwd)
for exe in "$WINDOWS_EXE" "$WINDOWS_ERROR_EXE"; do
  if [ ! -f "$exe" ]; then
    echo "SKIP: $exe is missing (make windows builds it)"
    exit 77
  fi
done
source "$here/lib.sh"
export MW_WINEPREFIX

# Wine's processes outlive the launcher when a test fails half-way: end them with it.
# Wine's desktop process stays on the X display it first met, so Wine is also stopped
# before the games move to another Xvfb.
stop_wine() {
  WINEPREFIX=$MW_WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$MW_WINEPREFIX wineserver -w 2>/dev/null || true
}
trap 'stop_wine; cleanup' EXIT

# launcher <exe> <file>: a program the shared play test can start like the Linux game.
launcher() {
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$WINE_RUN" "$1" >"$2"
  chmod +x "$2"
}
launcher "$WINDOWS_EXE" "$E2E_OUT/marrowick-under-wine"
launcher "$WINDOWS_ERROR_EXE" "$E2E_OUT/injected-error-under-wine"

# Wine makes its prefix on the first start (some seconds); the games below then start fast.
stop_wine
"$WINE_RUN" cmd /c exit 0 >/dev/null 2>&1 || fail "Wine does not start"
stop_wine

echo "== the Linux play test's games, on the Windows executable"
MARROWICK="$E2E_OUT/marrowick-under-wine" E2E_OUT="$E2E_OUT/games" \
  bash "$here/game_play_e2e_test.sh" || fail "the games under Wine"
stop_wine

echo "== --scale 2 and --fullscreen, on the Windows executable"
MARROWICK="$E2E_OUT/marrowick-under-wine" bash "$here/window_scale_test.sh" ||
  fail "--scale and --fullscreen under Wine"
stop_wine

start_xvfb
GREY=AAAAAA

SCREEN_WAIT_SECONDS=30  # Wine is slower to start and to draw

focus() { focus_window "$1"; }

# to_prompt <launcher>: the game started, its window in view, the introduction left.
to_prompt() {
  start_game "$1"
  WIN=$(wait_window Untitled 40)
  xdotool windowmove "$WIN" 0 0
  focus "$WIN"
  wait_screen "$WIN" intro "ruined streets of the small farming town"
  xdotool key space
  wait_screen "$WIN" turn "If you are stuck just type HELP."
}

echo "== Ctrl+Break at the prompt ends the game"
to_prompt "$E2E_OUT/marrowick-under-wine"
xdotool type --delay 60 "ea"
wait_screen "$WIN" typing "> EA"
xdotool key ctrl+Break
expect_exit_code 0 20

# The dialog: the error raised on F12 shows at the command reader's next checkpoint.
# Under Wine without a window manager the box takes no keys from xdotool while the game
# window exists, so its buttons are clicked: centred at the bottom, Yes left of the middle
# and No right of it.
wait_dialog() {
  DIALOG=$(wait_window "Unhandled Error #5" 40)
  sleep 0.5
}

# click_button <yes|no>
click_button() {
  local X Y WIDTH HEIGHT SCREEN WINDOW offset=-32
  eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
  [ "$1" = no ] && offset=37
  xdotool mousemove $((X + WIDTH / 2 + offset)) $((Y + HEIGHT - 21))
  sleep 0.2
  xdotool click 1
}

echo "== the error dialog answered Yes: the game goes on"
to_prompt "$E2E_OUT/injected-error-under-wine"
xdotool keydown F12   # held until the box shows: the test build polls for it
wait_dialog
xdotool keyup F12
click_button yes
# Wine hands the keyboard back to the game window once it is clicked.
xdotool mousemove --window "$WIN" 320 200 click 1
focus "$WIN"
xdotool type --delay 60 "s"
wait_screen "$WIN" after_yes "> S"
expect_row after_yes 20 $GREY "The smell of death hangs over the main street of the old town."
xdotool key Return
wait_screen "$WIN" yes_walk "An eerie silence"
xdotool type --delay 60 "quit"
xdotool key Return
wait_screen "$WIN" yes_quit "Press any key to continue"
xdotool key space
expect_exit_code 0 20

echo "== the error dialog answered No: the program ends"
to_prompt "$E2E_OUT/injected-error-under-wine"
xdotool keydown F12   # held until the box shows: the test build polls for it
wait_dialog
xdotool keyup F12
click_button no
expect_exit_code 0 20

echo PASS
