#!/usr/bin/env bash
# A terminal made smaller than the screen shows the size it needs and the size it has,
# and the screen comes back whole once it is large enough again; a larger one shows the
# screen in its top left corner.
source "$(dirname "$0")/terminal_lib.sh"

start_in_pane "$MARROWICK" --terminal
wait_text "ruined streets of the small farming town"
press_until space "If you are stuck just type HELP."
before=$(pane_text | sed 2d)  # all but the clock's row

tm resize-window -t game -x 60 -y 20
wait_text "This one is 60 x 20"
pane_has "Marrowick needs a terminal of at least 80 x 30" || fail "the notice lacks the size needed"
pane_lacks "If you are stuck" || fail "the screen shows in a terminal too small for it"

# One row short is too small as well.
tm resize-window -t game -x 80 -y 29
wait_text "This one is 80 x 29"

tm resize-window -t game -x 80 -y 30
wait_text "If you are stuck just type HELP."
pane_lacks "needs a terminal" || fail "the notice stays"
# The screen is redrawn in pieces: the line waited for above may show before the rest.
as_before() { [ "$(pane_text | sed 2d)" = "$before" ]; }
until_true "$WAIT_SECONDS" as_before || fail "the screen came back different: $(pane_text)"

# Keys still reach the game, and a larger terminal shows the screen at its top left.
say "n"
wait_text "The smell of death hangs over the main street"
tm resize-window -t game -x 100 -y 40
pane_rows_are() { [ "$(pane_text | wc -l)" -eq "$1" ]; }
until_true 10 pane_rows_are 40 || fail "the pane did not grow"
until_true 10 prompt_is ">" || fail "no prompt after growing: $(pane_text)"
pane_text | grep -qx "                            Marrowick" || fail "the screen moved: $(pane_text)"
[ -z "$(pane_text | sed -n '31,40p' | tr -d ' \n')" ] || fail "rows below the screen hold text"

say "quit"
wait_text "Press any key to continue"
keys space
expect_exit 0
expect_terminal_restored
echo PASS
