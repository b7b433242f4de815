#!/usr/bin/env bash
# A window with nothing new to show sleeps: on the introduction, which waits for a key,
# and at the prompt while the clock runs but the window is unmapped (hidden), its thread
# (the main thread) waits only a few times in two seconds, never at the 8 ms beat of the
# toolkit's timer nor without a pause. Mapped again, it shows the current picture: the
# clock at least those two seconds further on, the rest of the turn screen around it.
source "$(dirname "$0")/lib.sh"
start_xvfb

# Far below the 250 waits of the 8 ms timer in two seconds, far above the 8 of a loop
# that sleeps up to 250 ms at a time.
MOST_WAITS=60
WAIT_CALLS=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep

# window_thread_waits <name>: how often the window thread waited in the next 2 seconds
# (its calls that wait, as strace counts them). A count of wake-ups, not a time.
window_thread_waits() {
  local out="$E2E_OUT/waits_$1.txt" try
  # On a loaded machine strace may still be attaching when its two seconds are up, and
  # then it writes nothing: it tries again.
  for try in 1 2 3; do
    rm -f "$out"
    timeout -s INT 2 strace -q -c -o "$out" -e trace="$WAIT_CALLS" -p "$GAME_PID" || true
    [ -s "$out" ] && break
  done
  [ -s "$out" ] || fail "strace could not follow the window thread"
  awk '$NF == "total" {print $4}' "$out"
}

expect_few_waits() {
  local waits
  waits=$(window_thread_waits "$1")
  echo "$1: the window thread waited $waits times in 2 s"
  [ -n "$waits" ] && [ "$waits" -lt "$MOST_WAITS" ] ||
    fail "$1: the window thread waited ${waits:-?} times in 2 s: $(cat "$E2E_OUT/waits_$1.txt")"
}

# clock_ms <name>: the clock on row 2 of a shot ("m:ss.mmm") in milliseconds.
clock_ms() {
  local text
  text=$(grep '^2|' "$E2E_OUT/$1.txt" | cut -d'|' -f3 | tr -d ' ')
  [[ $text =~ ^([0-9]+):([0-9]{2})\.([0-9]{3})$ ]] || return 1
  echo $((BASH_REMATCH[1] * 60000 + 10#${BASH_REMATCH[2]} * 1000 + 10#${BASH_REMATCH[3]}))
}

# shows_clock_at_most <window id> <name> <ms>: a shot shows the turn screen with the
# clock at or below that.
shows_clock_at_most() {
  local shown
  shot "$1" "$2" || return 1
  grep -qF "If you are stuck just type HELP." "$E2E_OUT/$2.txt" || return 1
  shown=$(clock_ms "$2") || return 1
  [ "$shown" -le "$3" ]
}

start_game "$MARROWICK"
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0
wait_screen "$WIN" intro "ruined streets of the small farming town"
expect_few_waits intro

xdotool windowfocus "$WIN"
xdotool key space
# The clock comes a moment after the rest of the turn screen.
until_true 20 shows_clock_at_most "$WIN" prompt 600000 ||
  fail "no turn screen with a clock on row 2: $(head -n 3 "$E2E_OUT/prompt.txt")"
before=$(clock_ms prompt)

timeout 10 xdotool windowunmap --sync "$WIN" || fail "the window did not go from the screen"
expect_few_waits hidden
expect_running

timeout 10 xdotool windowmap --sync "$WIN" || fail "the window did not come back"
until_true 20 shows_clock_at_most "$WIN" shown "$((before - 2000))" ||
  fail "mapped again, the window does not show the clock past $before ms less 2 s: $(head -n 3 "$E2E_OUT/shown.txt")"
expect_row shown 18 AAAAAA "If you are stuck just type HELP."

send_close "$WIN"
expect_exit_code 0 15
echo PASS
