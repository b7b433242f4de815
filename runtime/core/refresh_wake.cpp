/*
 * Exposes one shared wake counter: raising bumps its count, and a waiter sleeps until the count
 * differs from the value it saw.
 */
#include "runtime/core/refresh_wake.h"

#include "runtime/host/host.h"

namespace rt {

namespace {
host::WakeCounter g_refresh_wake;
}  // namespace

void raise_refresh_wake() { g_refresh_wake.raise(); }
uint64_t refresh_wake_count() { return g_refresh_wake.value(); }
bool wait_for_refresh_wake(uint64_t seen, int64_t limit_ms) {
  return g_refresh_wake.wait_past(seen, limit_ms);
}

}  // namespace rt
