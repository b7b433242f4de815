// Waking a script thread that sleeps in a key wait. A key wait sleeps only while
// nothing it would act on can happen without a wake: every key event raises the wake,
// and so does everything that sets event_pending (an error, a due timer, the Pause key,
// the exit sequence) or asks the program to close.
#pragma once

#include <cstdint>

namespace rt {

void raise_script_wake();
uint64_t script_wake_count();
// Sleeps until the count differs from `seen` (true) or `limit_ms` have passed (false).
bool wait_for_script_wake(uint64_t seen, int64_t limit_ms);

// event_pending = 1, and a sleeping key wait wakes to reach its checkpoint.
void signal_event_pending();

}  // namespace rt
