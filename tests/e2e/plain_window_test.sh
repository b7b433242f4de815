#!/usr/bin/env bash
# The same walkthrough played through the line mode and through the window (under
# Xvfb, typed with xdotool): the story text each shows is the same. The window's screens,
# read back once each has settled, are turned into a transcript by the line mode's rule
# (each row printed when its text differs from what was printed for it, the clock's row
# left out); its lines and the line mode's, empty lines aside, must agree.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
walkthrough="$here/plain_win.walkthrough"
grep -v '^\\' "$walkthrough" >"$E2E_OUT/walkthrough"

# ---- the line mode --------------------------------------------------------------------
env -u DISPLAY timeout 60 "$MARROWICK" --plain <"$E2E_OUT/walkthrough" >"$E2E_OUT/plain.out" 2>"$E2E_OUT/plain.err" ||
  fail "the line mode ended with $?: $(cat "$E2E_OUT/plain.err")"
grep -v '^$' "$E2E_OUT/plain.out" >"$E2E_OUT/plain.story"

# ---- the window -----------------------------------------------------------------------
start_xvfb
start_game "$MARROWICK"
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0

# story_of <shot>: the rows of a shot without the clock's, as "<row>|<text>".
story_of() {
  awk '{ bar = index($0, "|"); row = substr($0, 1, bar - 1); rest = substr($0, bar + 1)
         text = substr(rest, index(rest, "|") + 1)
         if (text ~ /^[0-9 :.]*$/ && text ~ /:/ && text ~ /[0-9]/) text = ""
         print row "|" text }' "$E2E_OUT/$1.txt"
}

# settled <name>: shots a quarter of a second apart until two tell the same story (no new
# shot after 20 s); that story is kept as <name>.story. Returns 1 once the game has ended.
settled() {
  local previous="" now deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.25
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    shot "$WIN" "$1" || continue
    now=$(story_of "$1")
    if [ -n "$previous" ] && [ "$now" = "$previous" ]; then
      printf '%s\n' "$now" >"$E2E_OUT/$1.story"
      return 0
    fi
    previous=$now
  done
  fail "the window's screen did not settle ($1)"
}

step=0
settled screen0 || fail "the game ended on its introduction"
while IFS= read -r line; do
  step=$((step + 1))
  # Said as it goes: a run that reaches its time bound shows where it stood.
  echo "step $step: ${line:-(empty line)}" >&2
  focus_window "$WIN"
  [ -n "$line" ] && xdotool type --delay 60 -- "$line"
  xdotool key Return
  # The last line ends the game: there is no screen after it.
  sleep 0.3
  settled "screen$step" || break
done <"$E2E_OUT/walkthrough"
expect_exit_code 0 20

# The line mode's rule over the window's screens, in order.
for i in $(seq 0 "$step"); do
  [ -f "$E2E_OUT/screen$i.story" ] && cat "$E2E_OUT/screen$i.story"
  echo "--"
done | awk -F'|' '
  $0 == "--" { next }
  { row = $1; text = substr($0, length(row) + 2)
    if (text == "") { printed[row] = ""; next }
    if (text != printed[row]) { print text; printed[row] = text } }' >"$E2E_OUT/window.story"

diff -u "$E2E_OUT/window.story" "$E2E_OUT/plain.story" >&2 ||
  fail "the line mode and the window tell different stories"
[ "$(wc -l <"$E2E_OUT/plain.story")" -gt 40 ] || fail "the story is too short: $(cat "$E2E_OUT/plain.story")"
echo PASS
