// Parking the script thread and the exit sequence: the process ends only from the
// refresh thread, once the script and the timer thread have both stopped.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

// Set once by the exit sequence; every thread stops at its next look at it.
extern std::atomic<uint8_t> exit_in_progress;
// One bit for each thread the exit sequence waits for.
extern std::atomic<uint32_t> parked_threads;
inline constexpr uint32_t kScriptParked = 1u << 0;
inline constexpr uint32_t kTimerThreadReturned = 1u << 1;
// What the process exits with.
extern std::atomic<int32_t> exit_code;

bool exit_is_in_progress();
// An OR, because the two threads may set their bits at the same moment.
void mark_thread_parked(uint32_t bit);
void set_exit_code(int32_t code);

[[noreturn]] void park_script_thread();
void run_exit_sequence();  // refresh thread; ends the process

}  // namespace rt
