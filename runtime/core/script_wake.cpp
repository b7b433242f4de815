#include "runtime/core/script_wake.h"

#include <atomic>

#include "runtime/core/refresh_wake.h"
#include "runtime/host/host.h"

namespace rt {

std::atomic<uint32_t> event_pending{0};

namespace {
host::WakeCounter g_script_wake;
// Twice the serial of the latest long sleep, plus 1 while the script is in it.
std::atomic<uint64_t> g_quiet{0};
std::atomic<uint64_t> g_activity{0};
std::atomic<bool> g_refresh_sleeps_on_quiet{false};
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

void begin_script_quiet() {
  const uint64_t serial = g_quiet.load(std::memory_order_relaxed) / 2 + 1;
  g_quiet.store(serial * 2 + 1);
}

void end_script_quiet() {
  const uint64_t state = g_quiet.load(std::memory_order_relaxed);
  if ((state & 1) == 0) return;
  // Sequentially consistent, as the refresh thread's flag and its look at the quiet
  // state: either it sees the sleep over, or this sees it asleep and wakes it.
  g_quiet.store(state - 1);
  if (g_refresh_sleeps_on_quiet.load()) raise_refresh_wake();
}

void set_refresh_sleeps_on_quiet(bool sleeps) { g_refresh_sleeps_on_quiet.store(sleeps); }

bool script_is_quiet(uint64_t& serial) {
  const uint64_t state = g_quiet.load();
  serial = state / 2;
  return (state & 1) != 0;
}

// One writer, the script thread: a plain increment is enough, as a reader only asks
// whether the value changed.
void note_script_activity() {
  g_activity.store(g_activity.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
uint64_t script_activity() { return g_activity.load(std::memory_order_relaxed); }

}  // namespace rt
