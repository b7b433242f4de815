#!/usr/bin/env bash
# First contact with a display: --help and --version answer and end without opening a
# window; the game window's class is "marrowick" for the desktop to match it with its
# menu entry; an argument the program does not know reaches the script's command line.
source "$(dirname "$0")/lib.sh"
start_xvfb
# The window manager logs every window mapped, in the order the server asked it to.
start_wm 1000 700

# answers <option> <text on stdout>: exit code 0 within the bound, nothing on stderr.
answers() {
  local code=0
  timeout 10 "$MARROWICK" "$1" >"$E2E_OUT/answer.out" 2>"$E2E_OUT/answer.err" || code=$?
  [ "$code" = 0 ] || fail "marrowick $1 ended with $code: $(cat "$E2E_OUT/answer.err")"
  [ ! -s "$E2E_OUT/answer.err" ] || fail "marrowick $1 wrote to stderr: $(cat "$E2E_OUT/answer.err")"
  grep -qF -- "$2" "$E2E_OUT/answer.out" || fail "marrowick $1 printed: $(cat "$E2E_OUT/answer.out")"
}
answers --help "-geometry WxH+X+Y"
answers --version "marrowick "

# The game's own window is the first one mapped: neither answer mapped one before it.
start_game "$MARROWICK"
WIN=$(wait_window Untitled)
until_true 10 grep -q mapped "$E2E_OUT/wm.out" || fail "the window manager saw no window mapped"
first=$(grep -m 1 mapped "$E2E_OUT/wm.out" | cut -d' ' -f2)
[ "$((first))" = "$WIN" ] || fail "a window ($first) was mapped before the game's ($WIN)"

class=$(xprop -id "$WIN" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "marrowick", "marrowick"' ] || fail "the window's class: $class"
send_close "$WIN"
expect_exit_code 0 15

start_game "$FRAME_PROBE" cwd --nonsense
WIN=$(wait_window Untitled)
until_true 20 grep -q "command line" "$E2E_OUT/game.stderr" || fail "the probe did not report its command line"
expect_stderr_has "command line [cwd --nonsense]"
send_close "$WIN"
expect_exit_code 0 15
echo PASS
