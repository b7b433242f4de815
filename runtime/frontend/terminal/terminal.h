// The terminal front end: the emulated screen drawn as text cells in the terminal the
// game was started from (raw mode, the alternate screen, ANSI colours), its keys read
// from there. The main thread's loop owns the terminal: it reads the keys, draws what
// changed, and the message box; signals and other threads only wake it.
#pragma once

#include "runtime/frontend/frontend.h"

namespace frontend::terminal {

const FrontEnd& terminal_front_end();

}  // namespace frontend::terminal
