/*
 * Holds the stop flag and the close-reason bits as atomics that any thread may set; each setter
 * then raises the refresh wake so that a sleeping refresh thread acts on it.
 */
#include "runtime/core/close_requests.h"

#include "runtime/core/refresh_wake.h"

namespace rt {

std::atomic<uint8_t> stop_requested{0};
std::atomic<uint32_t> close_requests{0};
std::atomic<uint32_t> program_handles_close{0};

void request_stop() {
  stop_requested.store(1);
  raise_refresh_wake();
}

void request_close(CloseReason reason) {
  // fetch_or keeps reasons already posted, so two different requests both stay recorded.
  close_requests.fetch_or(static_cast<uint32_t>(reason));
  raise_refresh_wake();
}

void let_close_end_program() { program_handles_close.store(0); }
bool program_handles_closing() { return program_handles_close.load() != 0; }

bool stop_is_requested() { return stop_requested.load() != 0; }
bool close_ends_program() {
  return close_requests.load() != 0 && program_handles_close.load() == 0;
}

}  // namespace rt
