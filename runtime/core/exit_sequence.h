// Parking the script thread and the exit sequence: the process ends only from the
// refresh thread, once the script and the timer thread have both stopped.
#pragma once

namespace rt {

[[noreturn]] void park_script_thread();
void run_exit_sequence();  // refresh thread; ends the process

}  // namespace rt
