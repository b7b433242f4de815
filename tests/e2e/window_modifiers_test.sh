#!/usr/bin/env bash
# Modifier keys let go of where the window cannot see it: during a keyboard grab (a
# window manager's Alt+Tab, a screen locker), while another window has the keys, or
# under a name the toolkit has no number for (Alt let go of with Shift still held is
# Meta). After each, a command typed and sent with Return must move the player: Alt
# still held in the game would swallow every Return.
source "$(dirname "$0")/lib.sh"
start_xvfb

start_game "$MARROWICK"
WIN=$(wait_window Untitled)
xdotool windowmove "$WIN" 0 0
focus() { focus_window "$WIN"; }
focus
wait_screen "$WIN" intro "ruined streets of the small farming town"
xdotool key space
wait_screen "$WIN" turn "If you are stuck just type HELP."

# Each row: a name, the xdotool/take_keys words that hold and lose a modifier, and the
# direction then typed with the text the new room shows (the winning walk: each room's
# text is its own).
ROWS=(
  "grab:keydown alt|$TAKE_KEYS grab xdotool keyup alt|s:An eerie silence"
  "focus elsewhere:keydown alt|$TAKE_KEYS focus xdotool keyup alt|s:There is not a soul"
  "Alt up with Shift held:keydown shift|keydown alt|keyup alt|keyup shift|w:The dead silence"
  "Shift up under a grab, Alt held on:keydown alt|keydown shift|$TAKE_KEYS grab xdotool keyup shift keyup alt|s:You cross the silent street"
  "grab taken with Ctrl and Alt held:keydown ctrl|keydown alt|$TAKE_KEYS grab xdotool keyup alt keyup ctrl|e:A normal life was all"
)

step=0
for row in "${ROWS[@]}"; do
  step=$((step + 1))
  name=${row%%:*}
  rest=${row#*:}
  IFS='|' read -r -a actions <<<"$rest"
  move=${actions[-1]}
  unset 'actions[-1]'
  echo "$name"
  focus
  for action in "${actions[@]}"; do
    case "$action" in
      "$TAKE_KEYS"*) $action || fail "$name: take_keys failed" ;;
      *) xdotool $action ;;
    esac
  done
  focus
  xdotool type --delay 60 -- "${move%%:*}"
  xdotool key --delay 60 Return
  wait_screen "$WIN" "step$step" "${move#*:}" 10
done

send_close "$WIN"
expect_exit_code 0 15
echo PASS
