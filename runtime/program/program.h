// A script's program: its entry, which starts the runtime and gives the main thread to
// the front end's loop, and its end. The exit sequence itself is in core/exit_sequence.h.
#pragma once

#include "runtime/program/script_thread.h"
#include "runtime/strings/string_value.h"

namespace rt {

// The program entry: takes our own options off the command line, picks the front end
// (or says why none can run and ends), prepares the runtime, starts the threads and runs
// the front end's loop on the main thread. Never returns.
int runtime_main(int argc, char** argv, ScriptBody script);
// The two halves of start-up before the front end's loop: the process-wide state (tables,
// working directory, low memory, strings, command line, time base, keyboard, fonts,
// palettes and the first screen), then the script, event-timer and refresh threads.
void prepare_runtime(int argc, char** argv, ScriptBody script);
void start_runtime_threads();

// The end of the program: "Press any key to continue" on the bottom row, a key, and the
// refresh thread ends the process.
[[noreturn]] void end_program();

// The command-line string (the arguments after the program name). Start-up sets it;
// the chaining check may shorten it.
StringValue* command_line();
void set_command_line(const char* bytes, int32_t length);

}  // namespace rt
