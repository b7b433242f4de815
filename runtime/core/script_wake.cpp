#include "runtime/core/script_wake.h"

#include "runtime/core/control_words.h"
#include "runtime/host/host.h"

namespace rt {

namespace {
host::WakeCounter g_script_wake;
}  // namespace

void raise_script_wake() { g_script_wake.raise(); }
uint64_t script_wake_count() { return g_script_wake.value(); }
bool wait_for_script_wake(uint64_t seen, int64_t limit_ms) {
  return g_script_wake.wait_past(seen, limit_ms);
}

void signal_event_pending() {
  event_pending.store(1);
  raise_script_wake();
}

}  // namespace rt
