#!/bin/sh
# run_game.sh GAME [ARGUMENTS...]: starts the game for `make run` (ARGS= passes the arguments).
# Where no X display is set and no argument picks a front end that needs none, it says how
# to play in this terminal instead of building a window that cannot open.
game=$1
shift
needs_display=yes
for arg in "$@"; do
  case $arg in
    --terminal | --plain | --help | -h | --version | -display) needs_display=no ;;
  esac
done
if [ "$needs_display" = yes ] && [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'HINT'
marrowick: no X display (DISPLAY is not set), so the game window cannot open here.
Play in this terminal instead:
  make run ARGS=--terminal   the game's screen drawn in the terminal
  make run ARGS=--plain      line by line, for screen readers, SSH and scripts
HINT
  exit 1
fi
exec "$game" "$@"
