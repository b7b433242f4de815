// The script thread: what it sets up before the script body runs, and the body itself.
#pragma once

namespace rt {

using ScriptBody = void (*)();

// The script thread's entry: extended precision, the arithmetic-fault handler, the
// chaining check, then the script body; a body that runs off its end ends the program.
void script_thread_entry();
void set_script_body(ScriptBody script);

// When the command line ends with a chaining suffix: takes the hand-over file, moves to
// the working directory saved in it and removes the suffix from the command line.
void run_chaining_check();

}  // namespace rt
