#!/usr/bin/env bash
# The Windows console program, marrowick-text.exe, under Wine with walkthroughs piped
# in: it starts in the line mode without being asked, the win gives the same transcript
# as on Linux (its CR LF line ends read as line feeds), a death ends at the end prompt,
# and the end of the input closes it on the introduction and on the help screen. Every
# run ends with exit code 0.
# Usage: plain_wine_test.sh <marrowick-text.exe> <tools/wine/wine_run.sh> (skipped without the exe)
here=$(cd "$(dirname "$0")" && pwd)
EXE=$1
WINE_RUN=$2
if [ ! -f "$EXE" ]; then
  echo "SKIP: $EXE is missing (make windows builds it)"
  exit 77
fi
source "$here/plain_lib.sh"
RUN_SECONDS=120

play win "$here/plain_win.walkthrough" "$WINE_RUN" "$EXE"
story "$LAST/out" >"$LAST/story"
diff -u "$here/plain_win.transcript" "$LAST/story" >&2 || fail "the win's transcript differs"

play death "$(lines death '' 'run home' '')" "$WINE_RUN" "$EXE"
has "You turned your back just a moment. The creature sliced you in two."
last_line_is "Press any key to continue"

play eof_introduction "$(lines eof_introduction)" "$WINE_RUN" "$EXE"
last_line_is "and win back the normal life you once had."

play eof_help "$(lines eof_help '' 'help' '\\s')" "$WINE_RUN" "$EXE"
has "PRESS ANY KEY..."
last_line_is "[end of screen]"
echo PASS
