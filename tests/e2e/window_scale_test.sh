#!/usr/bin/env bash
# Big screens: --scale 2 shows each pixel of the emulated screen as 2 x 2 window pixels;
# --fullscreen fills the screen, the picture centred at the largest whole scale that
# fits, black around it. In both the picture is read back (every 2 x 2 block of one
# colour, and sampled down the same text as at 1x), keys play, and the close button
# ends the game with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb 1400x1100x24

FRAME_W=640
FRAME_H=480

geometry_is() { xdotool getwindowgeometry "$1" | grep -q "Geometry: $2\$"; }

# scaled_shot <window> <name> <scale> <x> <y>: the picture at (x, y) in the window, each
# block checked to be one colour, read back as text into <name>.txt.
scaled_shot() {
  local id=$1 name=$2 scale=$3 x=$4 y=$5 w=$((FRAME_W * $3)) h=$((FRAME_H * $3))
  grab_window "$id" "ppm:$E2E_OUT/$name.full.ppm" || return 1
  convert "$E2E_OUT/$name.full.ppm" -crop "${w}x${h}+${x}+${y}" +repage "ppm:$E2E_OUT/$name.crop.ppm"
  convert "$E2E_OUT/$name.crop.ppm" -sample "${FRAME_W}x${FRAME_H}!" "ppm:$E2E_OUT/$name.ppm"
  convert "$E2E_OUT/$name.ppm" -sample "${w}x${h}!" "ppm:$E2E_OUT/$name.back.ppm"
  local differing
  differing=$(compare -metric AE "$E2E_OUT/$name.crop.ppm" "$E2E_OUT/$name.back.ppm" null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "$name: $differing pixels differ from their block" >"$E2E_OUT/$name.txt"; return 1; }
  "$SCREEN_TEXT" "$E2E_OUT/$name.ppm" >"$E2E_OUT/$name.txt"
}

# wait_scaled <window> <name> <text> <scale> <x> <y>
wait_scaled() {
  local id=$1 name=$2 text=$3 i
  shift 3
  for i in $(seq 1 100); do
    if scaled_shot "$id" "$name" "$@" && grep -qF -- "$text" "$E2E_OUT/$name.txt"; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $text"
    sleep 0.2
  done
  fail "no \"$text\" at scale $1 ($name): $(cat "$E2E_OUT/$name.txt" 2>/dev/null)"
}

# black <window> <name> <geometry>: that part of the window is all black.
black() {
  [ "$(convert "$E2E_OUT/$2.full.ppm" -crop "$3" +repage -format '%[fx:maxima]' info:)" = 0 ] ||
    fail "$2: $3 is not black"
}

# play <window> <name> <scale> <x> <y>: past the introduction and one step south.
play() {
  local id=$1 name=$2
  shift 2
  focus_window "$id"
  wait_scaled "$id" "${name}_intro" "ruined streets of the small farming town" "$@"
  xdotool key space
  wait_scaled "$id" "${name}_turn" "If you are stuck just type HELP." "$@"
  xdotool type --delay 60 s
  xdotool key Return
  wait_scaled "$id" "${name}_walk" "An eerie silence" "$@"
}

# ---- --scale 2: a window twice the screen's size --------------------------------------
start_game "$MARROWICK" --scale 2
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0
until_true 20 geometry_is "$WIN" 1280x960 || fail "--scale 2: $(xdotool getwindowgeometry "$WIN")"
play "$WIN" scale2 2 0 0
send_close "$WIN"
expect_exit_code 0 15

# ---- --fullscreen: 1400 x 1100 holds the picture twice, centred -----------------------
start_game "$MARROWICK" --fullscreen
WIN=$(wait_window Untitled)
until_true 20 geometry_is "$WIN" 1400x1100 || fail "--fullscreen: $(xdotool getwindowgeometry "$WIN")"
play "$WIN" full 2 60 70
black "$WIN" full_walk 1400x70+0+0
black "$WIN" full_walk 60x1100+0+0
black "$WIN" full_walk 1400x70+0+1030
send_close "$WIN"
expect_exit_code 0 15

# ---- a scale that is not a whole number from 1 to 16 is refused, with a reason ---------
set +e
"$MARROWICK" --scale 0 >"$E2E_OUT/out" 2>"$E2E_OUT/err"
code=$?
set -e
[ "$code" = 2 ] || fail "--scale 0: exit code $code"
grep -qF -- "--scale needs a whole number from 1 to 16" "$E2E_OUT/err" || fail "--scale 0: $(cat "$E2E_OUT/err")"
echo PASS
