// Standard input and output as the operating system gives them to the line mode, and
// what the system tells about them (a close signal). One file per platform implements
// this (posix/: a poll on standard input and a self-pipe; win32/: a thread that reads
// standard input, the console's code pages and its close events).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace frontend::plain::io {

// Takes the close signals (SIGINT, SIGTERM, SIGHUP; the console's close events) from now
// on, and sets the console up for UTF-8 where there is one. False when it cannot.
bool start();
// Puts back what start changed. Any thread; once done, it is not done again.
void leave();

struct WaitResult {
  std::string input;          // the bytes that came in
  bool input_ended = false;   // end of input, or a read error
  bool close_signal = false;
  bool output_gone = false;   // the reader of the output has gone (a closed pipe, a hang-up)
};
// Waits up to `timeout_ms` (negative: no limit) for input, a signal or a wake, and tells
// what happened. Input is read only while `want_input`. Only the loop's thread calls it.
WaitResult wait(int64_t timeout_ms, bool want_input);
// Ends a wait. Any thread; it never blocks.
void wake();

// What became of a write: every byte written; the reader gone (a closed pipe: the player
// has left); or an error nobody expects (a full disk), said in `error`.
enum class Written { All, ReaderGone, Failed };
struct WriteResult {
  Written outcome = Written::All;
  std::string error;
};
// Writes the text (lines ended by '\n', which becomes what the platform ends lines
// with).
WriteResult write_text(std::string_view text);

}  // namespace frontend::plain::io
