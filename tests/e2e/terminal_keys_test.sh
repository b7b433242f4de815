#!/usr/bin/env bash
# Every kind of key typed in a terminal reaches the keyboard model as the key it is: the
# keyboard probe, run with --terminal, logs each key-hit code and keyboard-ring entry.
# A terminal tells no releases, so each press is followed by its release; modifiers
# go down before the key and up after it. Keys go in as tmux sends them (xterm's
# sequences) and as raw bytes (VT220 and the Linux console, split sequences, garbage).
source "$(dirname "$0")/terminal_lib.sh"

# A whole second for the rest of an escape sequence: the two halves of the split sequence
# below are two tmux commands, which a loaded machine may run far apart.
start_in_pane ESCDELAY=1000 "$KEYBOARD_PROBE" "$T_OUT/keys.log" --terminal
until_true "$WAIT_SECONDS" grep -qx ready "$T_OUT/keys.log" || fail "the probe did not start"

# The log's key-hit codes and ring entries since the last check, as "hits | keys".
LOGGED=0
since_last() {
  tail -n +$((LOGGED + 1)) "$T_OUT/keys.log" | grep -E '^(hit|key) ' || true
}
logged_as() {
  local lines=$1 hits keys
  hits=$(grep '^hit ' <<<"$lines" | cut -d' ' -f2 | paste -sd' ' -)
  keys=$(grep '^key ' <<<"$lines" | cut -d' ' -f2- | paste -sd',' -)
  echo "$hits | $keys"
}

# expect_key "<hits> | <ring entries>" <send-keys arguments...>: sends them, then waits
# until the log holds exactly as many hits as expected, and compares.
expect_key() {
  local expected=$1 want_hits i got=""
  shift
  want_hits=$(cut -d'|' -f1 <<<"$expected" | wc -w)
  LOGGED=$(wc -l <"$T_OUT/keys.log")
  keys "$@"
  for i in $(seq 1 200); do
    got=$(logged_as "$(since_last)")
    [ "$(cut -d'|' -f1 <<<"$got" | wc -w)" -ge "$want_hits" ] && [ "$got" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "keys $*: logged \"$got\", expected \"$expected\""
}
raw() { expect_key "$1" -H "${@:2}"; }

LSHIFT=100304 LCTRL=100306 LALT=100308

# Characters and the keys that send control characters.
expect_key "97 -97 | 61" a
expect_key "65 -65 | 41" A
expect_key "32 -32 | 20" Space
expect_key "13 -13 | 0d" Enter
expect_key "8 -8 | 08" BSpace
expect_key "9 -9 | 09" Tab
expect_key "27 -27 | 1b" Escape
expect_key "130 -130 | 82" -l "é"
# Arrows, editing keys and function keys as tmux (xterm) sends them.
expect_key "18432 -18432 | 00 48" Up
expect_key "20480 -20480 | 00 50" Down
expect_key "19200 -19200 | 00 4b" Left
expect_key "19712 -19712 | 00 4d" Right
expect_key "18176 -18176 | 00 47" Home
expect_key "20224 -20224 | 00 4f" End
expect_key "18688 -18688 | 00 49" PPage
expect_key "20736 -20736 | 00 51" NPage
expect_key "20992 -20992 | 00 52" IC
expect_key "21248 -21248 | 00 53" DC
f_keys=(15104 15360 15616 15872 16128 16384 16640 16896 17152 17408 34048 34304)
for n in $(seq 1 12); do
  code=${f_keys[$((n - 1))]}
  expect_key "$code -$code | 00 $(printf '%02x' $((code / 256)))" "F$n"
done
# Modifiers: Shift+Tab, Ctrl+letters (Ctrl+C is a key), Alt+letter, xterm's modified keys.
expect_key "$LSHIFT 9 -9 -$LSHIFT | 00 0f" BTab
expect_key "$LCTRL 97 -97 -$LCTRL | 01" C-a
expect_key "$LCTRL 99 -99 -$LCTRL | 03" C-c
expect_key "$LCTRL 122 -122 -$LCTRL | 1a" C-z
expect_key "$LALT 120 -120 -$LALT | 00 2d" M-x
expect_key "$LCTRL 18432 -18432 -$LCTRL | 00 8d" C-Up
expect_key "$LSHIFT 15104 -15104 -$LSHIFT | 00 54" S-F1
expect_key "$LCTRL 21248 -21248 -$LCTRL | 00 93" C-DC
# Raw bytes: the VT220 and Linux-console forms, Backspace as BS, Enter as LF.
raw "15104 -15104 | 00 3b" 1b 5b 5b 41         # ESC [ [ A: F1 on the Linux console
raw "16128 -16128 | 00 3f" 1b 5b 5b 45         # ESC [ [ E: F5 on the Linux console
raw "15360 -15360 | 00 3c" 1b 5b 31 32 7e      # ESC [ 1 2 ~: F2, VT220
raw "18176 -18176 | 00 47" 1b 5b 37 7e         # ESC [ 7 ~: Home, rxvt
raw "20224 -20224 | 00 4f" 1b 4f 46            # ESC O F: End, application mode
raw "18432 -18432 | 00 48" 1b 4f 41            # ESC O A: Up, application mode
raw "8 -8 | 08" 08
raw "13 -13 | 0d" 0a
# Garbage is dropped and what follows arrives.
raw "98 -98 | 62" 1b 5b 39 39 7e 62           # an unknown key, then b
raw "100 -100 | 64" 1b 5b 3f 31 3b 32 63 64   # a terminal's answer, then d
raw "101 -101 | 65" ff 80 c3 65               # broken UTF-8, then e
# A sequence split across two writes is still one key; a lone ESC, then a letter after
# a pause, is Escape and the letter, not Alt with it.
LOGGED=$(wc -l <"$T_OUT/keys.log")
keys -H 1b 5b
keys -H 31 3b 35 43                            # the rest of ESC [ 1 ; 5 C: Ctrl+Right
logged_is() { [ "$(logged_as "$(since_last)")" = "$1" ]; }
until_true 10 logged_is "$LCTRL 19712 -19712 -$LCTRL | 00 74" ||
  fail "a split sequence: $(logged_as "$(since_last)")"
expect_key "27 -27 | 1b" Escape
expect_key "102 -102 | 66" f

# q ends the probe through the end prompt, whose key ends the process.
keys q
until_true "$WAIT_SECONDS" grep -qx end "$T_OUT/keys.log" || fail "the probe did not end"
keys space
expect_exit 0
expect_terminal_restored
echo PASS
