#include "runtime/core/exit_sequence.h"

#include "runtime/core/events.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"

namespace rt {

std::atomic<uint8_t> exit_in_progress{0};
std::atomic<uint32_t> parked_threads{0};
std::atomic<int32_t> exit_code{0};

namespace {
constexpr int64_t kPollStepMs = 16;
// A parked script never runs again: it only waits for the process to end.
constexpr int64_t kParkedSleepMs = 1000;
constexpr uint32_t kAllParked = kScriptParked | kTimerThreadReturned;
}  // namespace

bool exit_is_in_progress() { return exit_in_progress.load() != 0; }
void mark_thread_parked(uint32_t bit) { parked_threads.fetch_or(bit); }
void set_exit_code(int32_t code) { exit_code.store(code); }

void park_script_thread() {
  mark_thread_parked(kScriptParked);
  begin_script_quiet();
  for (;;) host::sleep_milliseconds(kParkedSleepMs);
}

void run_exit_sequence() {
  MW_TRACE(events, "exit sequence starts (exit code %d)", exit_code.load());
  exit_in_progress.store(1);
  signal_event_pending();  // a running or sleeping script reaches its checkpoint and parks
  wake_timed_event_scanner();
  while (parked_threads.load() != kAllParked) host::sleep_milliseconds(kPollStepMs);
  // No file service is part of this program, so there are no open files to close.
  host::process_exit(exit_code.load());
}

}  // namespace rt
