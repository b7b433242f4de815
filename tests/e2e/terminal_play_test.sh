#!/usr/bin/env bash
# The game played in a terminal (marrowick --terminal in tmux, no X display): the
# introduction, a walk by the shortest way to the monster, the win, and a death; each
# ends with exit code 0 and the terminal as it was before.
source "$(dirname "$0")/terminal_lib.sh"

# new_game [VAR=value...]: the game in a fresh pane, past its introduction.
new_game() {
  start_in_pane "$@" "$MARROWICK" --terminal
  wait_text "ruined streets of the small farming town"
  press_until space "If you are stuck just type HELP."
}

# ---- a win by the shortest way, in 16 colours ---------------------------------------
new_game TERM=xterm COLORTERM=
pane_text | grep -qx "                            Marrowick" || fail "no title row"
# The countdown runs on the screen while the game waits at the prompt.
first_clock=$(pane_text | sed -n 2p)
clock_moved() { [ "$(pane_text | sed -n 2p)" != "$first_clock" ]; }
until_true 5 clock_moved || fail "the clock does not run"
for step in "s:An eerie silence" "s:There is not a soul" "w:The dead silence" \
            "s:You cross the silent street" "e:A normal life was all" "e:You stand in fear"; do
  say "${step%%:*}"
  wait_text "${step#*:}"
done
say "use crowbar"
wait_text "On what?"
press_until space "You walk home through the ruins"
# Green, as ANSI colour 2, on black.
tm capture-pane -p -e -t game | grep -F "You walk home" | grep -qF $'\e[32m' ||
  fail "the win is not green: $(tm capture-pane -p -e -t game | grep -F 'You walk home' | cat -v)"
press_until Enter "Press any key to continue"
keys x
expect_exit 0
expect_terminal_restored

# ---- a death: the end prompt follows at once; in true colour ---------------------------
new_game TERM=xterm-256color COLORTERM=truecolor
say "run home"
wait_text "Press any key to continue"
pane_has "The creature sliced you in two." || fail "no death text"
tm capture-pane -p -e -t game | grep -F "sliced you" | grep -qF "38;2;0;170;0" ||
  fail "the death is not true-colour green: $(tm capture-pane -p -e -t game | grep -F 'sliced' | cat -v)"
keys a
expect_exit 0
expect_terminal_restored

echo PASS
