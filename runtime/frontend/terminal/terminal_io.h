// The terminal as the operating system gives it: its modes, its size, its bytes in and
// out, and what the system tells about it (a close signal, a resize). One file per
// platform implements this (posix/: termios and signals; win32/: the console's
// virtual-terminal mode); everything above it is the same on both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/frontend/terminal/overlays.h"

namespace frontend::terminal::io {

// Standard input and output are both a terminal.
bool attached_to_terminal();
// Standard error is the terminal too (not sent to a file).
bool error_output_is_terminal();

// Saves the terminal's modes and sets the game's: raw input, the alternate screen, the
// cursor hidden, no line wrap. From now on close signals and resizes reach wait(), and
// a crash or a fatal signal puts the terminal back before the process ends as the signal
// would. False when the modes could not be set.
bool enter();
// After the modes were reset from outside (the process was stopped and continued): sets
// the game's again, unless leave() has already run.
void enter_again();
// Puts back what enter changed: the saved modes, the main screen, the cursor, the
// colours. Does nothing unless enter succeeded; once done, it is not done again. It
// never waits long for a terminal that has stopped reading.
void leave();

// 0 x 0 when the terminal does not say.
CellSize size();

struct WaitResult {
  std::string input;           // the bytes that came in
  bool input_ended = false;    // end of input or a read error: the terminal has gone
  bool close_signal = false;   // SIGINT, SIGTERM or SIGHUP (the console closed on Windows)
  bool resized = false;
  bool continued = false;      // stopped and continued: the modes may be reset
};
// Waits up to `timeout_ms` (negative: no limit) for input, a signal or a wake, and
// tells what happened. Only the loop's thread calls it.
WaitResult wait(int64_t timeout_ms);
// Ends a wait. Any thread; it never blocks.
void wake();

enum class Written {
  All,
  Gone,     // the terminal has gone
  Stopped,  // cut off: see write_all
};
// Writes all the bytes, waiting while the terminal takes none, until a close signal
// comes (which wait() then reports) or stop_writing() is called; a stop of the process
// also cuts it off, so that the rest of the frame never lands on the shell's screen.
Written write_all(std::string_view bytes);
// Any thread: a write that waits gives up, and every later one too (the game ends).
void stop_writing();

}  // namespace frontend::terminal::io
