// Timing services. A wait sleeps until its time is up or until something wakes the
// script (a key, and everything that sets event_pending: an error, a due timer, the
// Pause key, the exit), then runs the statement checkpoint and looks at the clock again.
// A waiting script so notices errors, timed events, the Pause key and the exit at once,
// and wakes no more often than its wait needs. The last few milliseconds of a wait are
// one plain sleep of the exact whole milliseconds left.
#include "runtime/strings/timing.h"

#include <cmath>
#include <limits>

#include "runtime/core/checkpoint.h"
#include "runtime/core/errors.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/script_wake.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"

namespace rt {

std::atomic<uint32_t> clock_base_ms{0};
std::atomic<uint32_t> day_offset_ms{0};

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;
constexpr double kTimerTicksPerSecond = 18.2;
constexpr int64_t kLongestPlainSleep = 9;
// A sleep until a key bounds its wait by this only against a wake that could be missed.
constexpr int64_t kKeySleepLimitMs = 1000;
constexpr double kLongestDelaySeconds = 2'147'483.647;
constexpr double kLongestRatePeriodMs = 60'000.0;
constexpr double kLateGraceMs = 16.0;

struct TimingState {
  double last_frame_ms = 0.0;  // limit_rate's grid; 0 until the first call
};

TimingState g_timing;

// The script sleeps until woken or `limit_ms` have passed; the screen stays as it is
// meanwhile. True when woken.
bool sleep_on_script_wake(uint64_t seen, int64_t limit_ms) {
  begin_script_quiet();
  const bool woken = wait_for_script_wake(seen, limit_ms);
  end_script_quiet();
  return woken;
}

// One step of a wait with r milliseconds left. Returns true when the wait is over. A
// longer wait sleeps to its end (rounded up, so that the clock has got there), unless
// woken first, and is then checked against the clock again.
bool waiting_step(double remaining_ms) {
  int64_t w = static_cast<int64_t>(remaining_ms);
  if (w <= 0) w = 1;
  if (w <= kLongestPlainSleep) {
    host::sleep_milliseconds(w);
    return true;
  }
  const uint64_t seen = script_wake_count();
  if (event_pending.load() == 0) {
    sleep_on_script_wake(seen, static_cast<int64_t>(std::ceil(remaining_ms)));
  }
  statement_checkpoint(0);
  return false;
}

// Round to nearest, ties to even, as the script's integer conversion does. Values beyond
// 64 bits are returned unrounded: at that magnitude a double has no fraction left.
double round_to_whole(double value) {
  constexpr double kLimit = 9.2233720368547758e18;  // 2^63
  if (!(std::fabs(value) < kLimit)) return value;
  return static_cast<double>(std::llrint(value));
}

}  // namespace

int64_t elapsed_milliseconds() { return host::process_milliseconds(); }

void initialise_time_of_day() {
  // The local time of day to the millisecond and the millisecond clock, read together,
  // fix the time base at once: no waiting for the calendar to step to a new second.
  const int64_t calendar_ms = host::calendar_milliseconds();
  clock_base_ms.store(static_cast<uint32_t>(elapsed_milliseconds()));
  int64_t of_day = 0;
  if (!host::local_milliseconds_of_day(calendar_ms, of_day)) of_day = 0;
  day_offset_ms.store(static_cast<uint32_t>(of_day));
}

uint32_t milliseconds_since_midnight() {
  // Computed in 64 bits: a 32-bit difference would jump by about 17 hours once the
  // process has run for 2^32 ms (49.7 days).
  int64_t ms = elapsed_milliseconds() - static_cast<int64_t>(clock_base_ms.load()) +
               static_cast<int64_t>(day_offset_ms.load());
  ms %= kMillisecondsPerDay;
  if (ms < 0) ms += kMillisecondsPerDay;
  return static_cast<uint32_t>(ms);
}

double read_timer(double accuracy, bool accuracy_given) {
  note_script_activity();
  if (error_pending()) return 0.0;
  if (accuracy_given && !(accuracy > 0.0)) {
    raise_error(kErrIllegalFunctionCall);
    return 0.0;
  }
  double seconds = milliseconds_since_midnight() / 1000.0;
  double factor = accuracy_given ? 1.0 / accuracy : kTimerTicksPerSecond;
  double steps = round_to_whole(seconds * factor);
  // An accuracy so coarse that its factor underflows to 0 leaves nothing but 0.
  double result = (steps == 0.0 || factor == 0.0) ? 0.0 : steps / factor;
  if (!accuracy_given) result = static_cast<double>(static_cast<float>(result));
  return result;
}

void delay_seconds(double seconds) {
  note_script_activity();
  int64_t start = elapsed_milliseconds();
  if (error_pending()) return;
  if (!(seconds >= 0.0 && seconds <= kLongestDelaySeconds)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  double wait = seconds * 1000.0;
  int64_t previous = start;
  for (;;) {
    int64_t now = elapsed_milliseconds();
    // A clock that steps back moves the start so that the elapsed time carries on
    // from the previous reading instead of restarting the delay.
    if (now < previous) start += now - previous;
    previous = now;
    double elapsed = static_cast<double>(now - start);
    if (!(wait > elapsed)) return;
    if (waiting_step(wait - elapsed)) return;
  }
}

void limit_rate(double passes_per_second) {
  note_script_activity();
  if (error_pending()) return;
  if (!(passes_per_second > 0.0)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  double period = 1000.0 / passes_per_second;
  if (period > kLongestRatePeriodMs) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  for (;;) {
    double now = static_cast<double>(elapsed_milliseconds());
    double& boundary = g_timing.last_frame_ms;
    if (boundary == 0.0 || boundary > now) {
      boundary = now;
      return;
    }
    double elapsed = now - boundary;
    if (period > elapsed) {
      if (!waiting_step(period - elapsed)) continue;
      // Advancing by exactly one period keeps the passes on a fixed grid, so short
      // oversleeps do not add up.
      boundary += period;
      return;
    }
    // A slightly late pass keeps the grid; a very late one resynchronises instead of
    // catching up with a burst of passes.
    boundary = (elapsed <= period + kLateGraceMs) ? boundary + period : now;
    return;
  }
}

void sleep_until_key(int32_t seconds, bool seconds_given) {
  if (error_pending()) return;
  clear_key_press_signal();
  if (seconds_given) note_script_activity();
  int64_t start = seconds_given ? elapsed_milliseconds() : 0;
  int64_t limit = seconds_given ? static_cast<int64_t>(seconds) * 1000 : 0;
  for (;;) {
    // Taken before the checks: a key pressed after them has changed it by the sleep.
    const uint64_t seen = script_wake_count();
    statement_checkpoint(0);
    if (key_press_signalled() || exit_is_in_progress()) return;
    if (limit <= 0) {
      // Every key press and everything the checkpoint acts on wakes the script.
      if (event_pending.load() == 0) {
        MW_TRACE(waits, "script sleeps until a key");
        sleep_on_script_wake(seen, kKeySleepLimitMs);
      }
      continue;
    }
    int64_t now = elapsed_milliseconds();
    if (start > now) return;
    int64_t elapsed = now - start;
    if (elapsed >= limit) return;
    waiting_step(static_cast<double>(limit - elapsed));
  }
}

void sleep_milliseconds(int64_t milliseconds) { host::sleep_milliseconds(milliseconds); }

double limit_rate_boundary() { return g_timing.last_frame_ms; }
void reset_limit_rate() { g_timing.last_frame_ms = 0.0; }

}  // namespace rt
