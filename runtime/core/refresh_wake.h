// Waking the refresh thread. While nothing it would act on can change, the refresh thread
// sleeps until something wakes it: the program asking to stop or to close, the script
// waking from a long sleep (it may draw again), the display handed over or given back,
// a screen-mode change waiting for the composer, a lock key changed on the host.
#pragma once

#include <cstdint>

namespace rt {

void raise_refresh_wake();
uint64_t refresh_wake_count();
// Sleeps until the count differs from `seen` (true) or `limit_ms` have passed (false).
bool wait_for_refresh_wake(uint64_t seen, int64_t limit_ms);

}  // namespace rt
