#include "runtime/core/refresh_wake.h"

#include "runtime/core/control_words.h"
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

void request_stop() {
  stop_requested.store(1);
  raise_refresh_wake();
}

void add_close_request(uint32_t bits) {
  close_requests.fetch_or(bits);
  raise_refresh_wake();
}

}  // namespace rt
