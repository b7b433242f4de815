#!/usr/bin/env bash
# Under a window manager that keeps the window at a size of its own (a tiling one, a
# maximised window), the game window is not left black: the frame is drawn centred at the
# largest whole-number scale that fits, black around it, or at the top left unscaled when
# no scale fits. Read back as text at exactly that place: the introduction, then the
# first turn after a key, so later frames are drawn there too.
source "$(dirname "$0")/lib.sh"
# Room for a window at twice the frame's size.
start_xvfb 1600x1200x24

# frame_shot <window id> <name> <x> <y> <scale>: the frame's place in the window, taken
# back to one pixel per frame pixel and read as text into $E2E_OUT/<name>.txt.
frame_shot() {
  local id=$1 name=$2 x=$3 y=$4 scale=$5
  grab_window "$id" "ppm:$E2E_OUT/$name.ppm" || return 1
  convert "$E2E_OUT/$name.ppm" -crop "$((640 * scale))x$((480 * scale))+$x+$y" +repage \
    -sample "$((100 / scale))%" "ppm:$E2E_OUT/$name.frame.ppm" || return 1
  "$SCREEN_TEXT" "$E2E_OUT/$name.frame.ppm" >"$E2E_OUT/$name.txt"
}

# wait_frame_text <window id> <name> <x> <y> <scale> <fixed text>
wait_frame_text() {
  local i
  for i in $(seq 1 $((SCREEN_WAIT_SECONDS * 5))); do
    if frame_shot "$1" "$2" "$3" "$4" "$5" && grep -qF -- "$6" "$E2E_OUT/$2.txt"; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $6"
    sleep 0.2
  done
  fail "no \"$6\" in the frame at $3,$4 x$5 ($2): $(cat "$E2E_OUT/$2.txt" 2>/dev/null)"
}

# border_black <name> <x> <y> <scale>: every pixel of the shot outside the frame is black.
border_black() {
  local name=$1 x=$2 y=$3 scale=$4 brightest
  brightest=$(convert "$E2E_OUT/$name.ppm" -fill black \
    -draw "rectangle $x,$y $((x + 640 * scale - 1)),$((y + 480 * scale - 1))" \
    -format '%[max]' info:)
  [ "$brightest" = 0 ] || fail "the border around the frame in $name is not black ($brightest)"
}

# The window manager's size, and where the 640 x 480 frame must appear in it.
#            wm_w wm_h    x   y scale
cases=("1000  700   180 110 1"
       "1400 1000    60  20 2"
       " 600  400     0   0 1")
for c in "${cases[@]}"; do
  read -r wm_w wm_h x y scale <<<"$c"
  label="${wm_w}x${wm_h}"
  start_wm "$wm_w" "$wm_h"
  start_game "$MARROWICK"
  WIN=$(wait_window Untitled)
  wait_frame_text "$WIN" "intro_$label" "$x" "$y" "$scale" "ruined streets of the small farming"
  [ "$(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$label" ] ||
    fail "the window manager did not keep the window at $label"
  if [ "$x" -gt 0 ]; then border_black "intro_$label" "$x" "$y" "$scale"; fi
  xdotool windowfocus "$WIN"
  xdotool key space
  wait_frame_text "$WIN" "turn_$label" "$x" "$y" "$scale" "If you are stuck just type HELP."
  if [ "$x" -gt 0 ]; then border_black "turn_$label" "$x" "$y" "$scale"; fi
  send_close "$WIN"
  expect_exit_code 0 15
  stop_wm
done
echo PASS
