// Waking a script thread that sleeps in a key wait. A key wait sleeps only while
// nothing it would act on can happen without a wake: every key event raises the wake,
// and so does everything that sets event_pending (an error, a due timer, the Pause key,
// the exit sequence) or asks the program to close.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

// Forces the script's next statement checkpoint. Set through signal_event_pending; the
// checkpoint clears it.
extern std::atomic<uint32_t> event_pending;

void raise_script_wake();
uint64_t script_wake_count();
// Sleeps until the count differs from `seen` (true) or `limit_ms` have passed (false).
bool wait_for_script_wake(uint64_t seen, int64_t limit_ms);

// event_pending = 1, and a sleeping key wait wakes to reach its checkpoint.
void signal_event_pending();

// ---- the script's long sleeps ------------------------------------------------------
// While the script sleeps until an event (a key, a due timer, an error, the exit) it
// changes nothing on the screen, so once the refresh thread has composed after the sleep
// began it has nothing to compose until the sleep ends. The end wakes the refresh thread.
// Script thread only.
void begin_script_quiet();
void end_script_quiet();
// Whether the script is in such a sleep now; `serial` tells one sleep from the next.
bool script_is_quiet(uint64_t& serial);
// The refresh thread says when it sleeps because the script does (set before it looks
// at script_is_quiet): only then does the end of a long sleep wake it, so a script that
// sleeps briefly and often, while the display is in its own hands, wakes nobody.
void set_refresh_sleeps_on_quiet(bool sleeps);

// ---- what the script does besides reading keys --------------------------------------
// Raised when the script reads the clock or works on the screen or an image. A key read
// may sleep until the next event only when nothing raised it since the last empty read:
// a loop that also reads the clock or draws must keep running at its pace.
void note_script_activity();
uint64_t script_activity();

}  // namespace rt
