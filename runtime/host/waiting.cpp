// Sleeping until another thread has something to say, and a fine monotonic clock: both
// built on the standard library alone, so every platform shares them.
#include <chrono>

#include "runtime/host/host.h"

namespace host {

void WakeCounter::raise() {
  {
    // Raised under the mutex so that a sleeper between its check and its wait cannot
    // miss the notification.
    std::lock_guard<std::mutex> lock(mutex_);
    count_.fetch_add(1, std::memory_order_release);
  }
  raised_.notify_all();
}

bool WakeCounter::wait_past(uint64_t seen, int64_t limit_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return raised_.wait_for(lock, std::chrono::milliseconds(limit_ms),
                          [&] { return value() != seen; });
}

int64_t monotonic_microseconds() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

}  // namespace host
