// A front end: what shows the emulated screen and takes the player's keys. The window,
// the headless one of the tests and the text ones each give the runtime the same four
// things, and nothing above this seam knows which one runs:
// - a frame sink: told of every published frame of the ring (whose slots carry the band
//   of changed rows); it tells that a frame has been shown by setting the slot's `drawn`
//   and letting older ones go with mark_frames_before;
// - an event source: it calls the entry points of runtime_events.h on its own thread,
//   in the order the events happened;
// - a message box, for the run-time error dialog and the critical boxes;
// - a loop: its own thread or main loop, which a new frame or the exit wakes.
#pragma once

#include <optional>
#include <string>

#include "runtime/host/host.h"

namespace frontend {

struct FrontEnd {
  const char* name;  // as the command line picks it
  // Before the runtime's threads start: false when this front end cannot run here (no
  // display to open), after it has said why on stderr.
  bool (*can_start)(int argc, char** argv);
  // The loop, on the main thread for the rest of the process: it never returns.
  void (*run)(int& argc, char** argv);
  // The frame sink's wake: a frame has been published. Any thread; it must not block.
  void (*frame_published)();
  // The message box; nullopt when it cannot be shown, and the host's own answers.
  std::optional<host::MessageBoxAnswer> (*message_box)(const std::string& text,
                                                       const std::string& caption,
                                                       host::MessageBoxButtons buttons);
  // The exit protocol is about to end the process: put back what the front end changed
  // (a terminal's mode). May be null.
  void (*before_exit)();
};

// Makes `front_end` the one that runs: the composer, the message box and the exit reach
// it from now on. Start-up does this once, before the runtime's threads start.
void install_front_end(const FrontEnd& front_end);
// The running front end; null before one is installed.
const FrontEnd* running_front_end();

}  // namespace frontend
