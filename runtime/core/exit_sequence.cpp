#include "runtime/core/control_words.h"
#include "runtime/core/events.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"

namespace rt {

namespace {
constexpr int64_t kPollStepMs = 16;
// A parked script never runs again: it only waits for the process to end.
constexpr int64_t kParkedSleepMs = 1000;
constexpr uint32_t kScriptParkedBit = 1;
constexpr uint32_t kAllParked = 3;  // script parked and timer thread returned
}  // namespace

void park_script_thread() {
  // An OR, because the timer thread may set its own bit at the same moment.
  parked_threads.fetch_or(kScriptParkedBit);
  begin_script_quiet();
  for (;;) host::sleep_milliseconds(kParkedSleepMs);
}

void run_exit_sequence() {
  exit_in_progress.store(1);
  signal_event_pending();  // a running or sleeping script reaches its checkpoint and parks
  wake_timed_event_scanner();
  while (parked_threads.load() != kAllParked) host::sleep_milliseconds(kPollStepMs);
  // No file service is part of this program, so there are no open files to close.
  host::process_exit(exit_code.load());
}

}  // namespace rt
