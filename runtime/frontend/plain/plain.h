// The line mode (--plain): the game as a transcript on standard output and the player's
// lines from standard input, for screen readers, braille displays, SSH and pipes. Each
// time the screen settles, the rows that changed are printed once; each line read is
// typed into the game followed by Enter; lines that start with a backslash are for the
// mode itself; the end of the input closes the game.
#pragma once

#include "runtime/frontend/frontend.h"

namespace frontend::plain {

const FrontEnd& plain_front_end();

}  // namespace frontend::plain
