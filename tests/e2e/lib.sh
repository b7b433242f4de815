# Helpers for the real-window tests: a private Xvfb, the program under test, its window,
# screenshots, the close request and the exit code. Source this file from a test script.
#
# Programs come from the environment (set by the test registration): MARROWICK,
# SEND_CLOSE, HOST_PROBE, FRAME_PROBE. Artefacts go to $E2E_OUT, a fresh folder of this
# test's own (never one named by the environment, which tests running side by side would
# share), removed when the test ends unless E2E_KEEP=1 asks to keep it.
set -euo pipefail

E2E_OUT=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-e2e.XXXXXX")
XVFB_PID=""
WM_PID=""
GAME_PID=""
GAME_EXIT=""

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$GAME_PID" ] && [ -f "$E2E_OUT/game.stderr" ]; then
    echo "--- program stderr:" >&2
    tail -n 40 "$E2E_OUT/game.stderr" >&2 || true
  fi
  exit 1
}

cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  stop_wm
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "artefacts kept in $E2E_OUT" >&2
  else
    rm -rf "$E2E_OUT"
  fi
}
trap cleanup EXIT

# start_xvfb [WxHxDepth]: starts Xvfb on a display number it picks itself (so parallel
# tests never collide) and exports DISPLAY. The screen is 1280x1024x24 unless given.
# An X server resets itself when its last client leaves and refuses connections made
# during the reset, so a program started while the test's own short-lived clients
# (xdotool, xwd) come and go could be refused: this one never resets.
start_xvfb() {
  local fd_file="$E2E_OUT/displayfd" screen=${1:-1280x1024x24}
  : >"$fd_file"
  Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset 9>"$fd_file" 2>"$E2E_OUT/xvfb.log" &
  XVFB_PID=$!
  local i
  for i in $(seq 1 200); do
    if [ -s "$fd_file" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_OUT/xvfb.log")"
    sleep 0.05
  done
  fail "Xvfb gave no display number"
}

# start_wm <width> <height>: a window manager ($STUBBORN_WM) that keeps every window at
# that size, at the top left; managing once this returns. It logs "mapped <id>" lines
# to $E2E_OUT/wm.out.
start_wm() {
  "$STUBBORN_WM" "$1" "$2" >"$E2E_OUT/wm.out" 2>"$E2E_OUT/wm.err" &
  WM_PID=$!
  until_true 10 grep -q ready "$E2E_OUT/wm.out" ||
    fail "the window manager did not start: $(cat "$E2E_OUT/wm.err")"
}

stop_wm() {
  if [ -n "$WM_PID" ]; then
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
  fi
}

# start_game <program> [arguments...]: runs it in the background, output to files. A
# library named by GAME_PRELOAD is preloaded into the program alone (env execs it, so
# GAME_PID is the program's own).
start_game() {
  local program=$1
  shift
  env ${GAME_PRELOAD:+LD_PRELOAD="$GAME_PRELOAD"} "$program" "$@" \
    >"$E2E_OUT/game.stdout" 2>"$E2E_OUT/game.stderr" &
  GAME_PID=$!
}

# wait_window <exact title> [seconds]: prints the id of the window once it is mapped.
wait_window() {
  local title=$1 limit=${2:-20} id="" i
  for i in $(seq 1 $((limit * 10))); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
      fail "the program ended before the window \"$title\" appeared"
    fi
    sleep 0.1
  done
  fail "no window \"$title\" within ${limit}s"
}

window_exists() { xwininfo -id "$1" >/dev/null 2>&1; }

# grab_window <window id> <format:file>: the window's pixels as they are now (without its
# border), at 8 bits per channel ("ppm:x.ppm", "png:x.png"); fails at once when the window is gone. (ImageMagick's
# import, asked for a window that no longer exists, waits for a mouse click instead: a
# game that ended between a check and a shot held a test until its time bound.)
grab_window() {
  local raw
  raw=$(mktemp "$E2E_OUT/grab.XXXXXX")
  if timeout 15 xwd -silent -nobdrs -id "$1" >"$raw" 2>>"$E2E_OUT/capture.log" &&
     timeout 15 convert "xwd:$raw" -depth 8 "$2" 2>>"$E2E_OUT/capture.log"; then
    rm -f "$raw"
    return 0
  fi
  rm -f "$raw"
  return 1
}

# capture <window id> <file.png>: moves the window into view (without a window manager
# it sits at -1,-1) and saves it at 8 bits per channel. What it shows may still be on its
# way: a test that needs a particular picture captures again until it has it.
capture() {
  xdotool windowmove "$1" 0 0
  grab_window "$1" "png:$2" || fail "cannot capture $1"
}

# until_true <seconds> <command...>: runs the command until it succeeds, up to the bound.
until_true() {
  local limit=$1 i
  shift
  for i in $(seq 1 $((limit * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# send_close <window id>: the close button's request, as a window manager sends it.
send_close() { "$SEND_CLOSE" "$1" || fail "send_close $1 failed"; }

# focus_window <window id>: gives the window the keys. The wait for the focus to arrive is
# bounded: without a window manager xdotool may wait for it forever.
focus_window() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# type_keys <window id> <xdotool key names...>: focuses the window and presses the keys.
type_keys() {
  local id=$1
  shift
  focus_window "$id"
  xdotool key --delay 30 "$@"
}

# expect_exit_code <code> [seconds]: waits for the program to end and checks its code.
expect_exit_code() {
  local expected=$1 limit=${2:-20} i
  for i in $(seq 1 $((limit * 20))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      set +e
      wait "$GAME_PID"
      GAME_EXIT=$?
      set -e
      [ "$GAME_EXIT" -eq "$expected" ] || fail "exit code $GAME_EXIT, expected $expected"
      return 0
    fi
    sleep 0.05
  done
  fail "the program did not end within ${limit}s"
}

# expect_running: the program has not ended.
expect_running() { kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended early"; }

expect_stderr_has() { grep -qF -- "$1" "$E2E_OUT/game.stderr" || fail "stderr lacks: $1"; }
expect_stderr_lacks() { ! grep -qF -- "$1" "$E2E_OUT/game.stderr" || fail "stderr has: $1"; }

# ---- the window read back as text ($SCREEN_TEXT) ---------------------------------------
SCREEN_WAIT_SECONDS=20

# shot <window id> <name>: the window as "<row>|<ink>|<text>" lines in $E2E_OUT/<name>.txt.
shot() {
  grab_window "$1" "ppm:$E2E_OUT/$2.ppm" || return 1
  "$SCREEN_TEXT" "$E2E_OUT/$2.ppm" >"$E2E_OUT/$2.txt"
}

# wait_screen <window id> <name> <fixed text> [seconds]: until a shot shows the text.
wait_screen() {
  local id=$1 name=$2 text=$3 limit=${4:-$SCREEN_WAIT_SECONDS} i
  for i in $(seq 1 $((limit * 5))); do
    if shot "$id" "$name" && grep -qF -- "$text" "$E2E_OUT/$name.txt"; then return 0; fi
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for: $text"
    sleep 0.2
  done
  fail "no \"$text\" on screen ($name): $(cat "$E2E_OUT/$name.txt" 2>/dev/null)"
}

# expect_row <name> <row> <ink> <exact text>
expect_row() {
  local line
  line=$(grep "^$2|" "$E2E_OUT/$1.txt") || fail "$1 has no row $2"
  [ "$line" = "$2|$3|$4" ] || fail "$1 row $2 is \"$line\", expected \"$2|$3|$4\""
}
