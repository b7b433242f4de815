// The refresh thread: the runtime's heartbeat. Every second pass composes a frame while
// display is automatic, the passes between mirror the host's lock keys, and every pass
// looks for the close request and the stop. The BIOS tick count is kept current by
// low memory itself, whenever it is read.
//
// Passes keep a fixed grid of 16 ms. While nothing a pass would act on can change, the
// thread sleeps through passes instead of waking for each: the screen changes only
// while the script runs (a script asleep until an event has drawn nothing since a
// composition that began after it fell asleep), and the stop, the close request, the
// display hand-over, a screen-mode change and a lock key all wake it. A text page still
// gets its frame at each change of the blink phase. Woken, it runs at once the pass whose
// moment came last and keeps the grid from there, so a change is composed no later than
// before.
#include "runtime/display/refresh.h"

#include <algorithm>

#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/low_memory.h"
#include "runtime/core/refresh_wake.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"
#include "runtime/screen/display_sync.h"
#include "runtime/strings/timing.h"

namespace rt {

namespace {

constexpr double kTicksPerMillisecond = 0.0182;
// A pass sleeps 15 ms and then 1 ms more; one sleep of the sum does the same with one
// wake-up less.
constexpr int64_t kPassSleepMs = 15 + 1;
constexpr int64_t kPassUs = kPassSleepMs * 1000;
constexpr int64_t kHandOverPollMs = 1;
// The blink phase is bit 3 of the composition count.
constexpr uint32_t kCompositionsPerBlinkPhase = 8;
// Everything that needs the thread wakes it; the limit only bounds a wake that could be
// missed.
constexpr int64_t kIdleLimitMs = 1000;

struct RefreshState {
  uint8_t phase = 0;                       // refresh_pass only
  std::atomic<uint32_t> frame_counter{0};  // read by a composer on the script thread
  std::atomic<bool> lock_events{false};
  std::atomic<bool> lock_sync_due{true};
  // The script's long sleep in which the last composition of the refresh thread began,
  // if it began in one.
  std::atomic<bool> composed_quietly{false};
  std::atomic<uint64_t> composed_in_quiet{0};
  std::atomic<int64_t> idle_limit_ms{kIdleLimitMs};
  std::atomic<uint64_t> idle_sleeps{0};
};

RefreshState g_refresh;

void exit_if_close_requested() {
  if (close_ends_program()) run_exit_sequence();
}

void composition_pass() {
  uint64_t serial = 0;
  // Read before composing: a script already asleep has drawn all it will draw.
  const bool quiet = script_is_quiet(serial);
  if (auto_display.load() != 0) {
    compose_frame();
    g_refresh.composed_quietly = quiet;
    g_refresh.composed_in_quiet = serial;
  }
}

void lock_key_pass() {
  if (!g_refresh.lock_events.load() || g_refresh.lock_sync_due.exchange(false)) sync_lock_keys();
}

// The second half of a pass, after its sleep. `skipped` compositions were slept through:
// they count for the blink phase all the same.
void finish_pass(bool composing, uint32_t skipped) {
  if (stop_is_requested()) run_exit_sequence();
  g_refresh.frame_counter.fetch_add(skipped, std::memory_order_relaxed);
  if (composing) {
    composition_pass();
    g_refresh.frame_counter.fetch_add(1, std::memory_order_relaxed);
  } else {
    lock_key_pass();
  }
}

// ---- sleeping through passes --------------------------------------------------------

// Passes are numbered from the loop's start; odd ones compose.
bool composes(int64_t pass) { return (pass & 1) != 0; }
int64_t compositions_up_to(int64_t pass) { return (pass + 1) / 2; }

// Whether the passes ahead can be slept through, and until which pass at the latest
// (0: until woken).
bool may_idle(int64_t done, int64_t& until_pass) {
  until_pass = 0;
  if (!g_refresh.lock_events.load() || g_refresh.lock_sync_due.load()) return false;
  if (display_pause_request.load() != 0 || stop_is_requested()) return false;
  if (close_ends_program()) return false;
  const int32_t display = auto_display.load();
  if (display == -1) return false;  // a hand-over waits for the next composition
  const PageOutlook outlook = composed_page_outlook();
  if (display != 0) {
    if (outlook == PageOutlook::Moving) return false;
    set_refresh_sleeps_on_quiet(true);  // before the look: the script's wake-up is not missed
    uint64_t serial = 0;
    if (!script_is_quiet(serial) || !g_refresh.composed_quietly ||
        serial != g_refresh.composed_in_quiet)
      return false;
  }
  if (outlook == PageOutlook::Blinking) {
    // The composition at which the blink phase changes next, also for a script that
    // composes on its own thread.
    const uint32_t counter = g_refresh.frame_counter.load(std::memory_order_relaxed);
    const int64_t ahead = (kCompositionsPerBlinkPhase - counter % kCompositionsPerBlinkPhase) %
                          kCompositionsPerBlinkPhase;
    const int64_t first = composes(done + 1) ? done + 1 : done + 2;
    until_pass = first + 2 * ahead;
  }
  return true;
}

// Sleeps until the pass after `done` is due, or longer while nothing can change; returns
// the pass to run.
int64_t wait_for_next_pass(int64_t start_us, int64_t done) {
  int64_t next = done + 1;
  const uint64_t seen = refresh_wake_count();  // before the checks: no wake is slept through
  int64_t until_pass = 0;
  set_refresh_sleeps_on_quiet(false);
  if (may_idle(done, until_pass)) {
    int64_t limit_ms = g_refresh.idle_limit_ms.load();
    if (until_pass > 0) {
      const int64_t left_us = start_us + until_pass * kPassUs - host::monotonic_microseconds();
      limit_ms = std::clamp<int64_t>((left_us + 999) / 1000, 0, limit_ms);
    }
    g_refresh.idle_sleeps.fetch_add(1, std::memory_order_relaxed);
    MW_TRACE(waits, "refresh thread idles (at most %lld ms)", static_cast<long long>(limit_ms));
    const bool woken = wait_for_refresh_wake(seen, limit_ms);
    MW_TRACE(waits, "refresh thread wakes (%s)", woken ? "woken" : "time up");
    // The pass whose moment came last runs now, late by less than a pass: sooner than
    // the one after it would have, and without a second sleep to reach the grid.
    const int64_t now_us = host::monotonic_microseconds();
    next = std::max(next, (now_us - start_us) / kPassUs);
    if (until_pass > 0) next = std::min(next, std::max(done + 1, until_pass));
  }
  const int64_t left_us = start_us + next * kPassUs - host::monotonic_microseconds();
  if (left_us > 0) host::sleep_milliseconds((left_us + 999) / 1000);
  return next;
}

}  // namespace

uint32_t frame_counter() { return g_refresh.frame_counter.load(std::memory_order_relaxed); }
void set_frame_counter(uint32_t value) { g_refresh.frame_counter.store(value, std::memory_order_relaxed); }

void update_tick_counter() {
  uint32_t ticks = static_cast<uint32_t>(milliseconds_since_midnight() * kTicksPerMillisecond);
  low_memory_write_u8(kTickCounter, static_cast<uint8_t>(ticks));
  low_memory_write_u8(kTickCounter + 1, static_cast<uint8_t>(ticks >> 8));
  low_memory_write_u8(kTickCounter + 2, static_cast<uint8_t>(ticks >> 16));
}

// The host's toggles decide; the keyboard model is repaired only where it disagrees.
void sync_lock_keys() {
  host::HostKeyState host_keys = host::query_host_lock_toggles();
  sync_lock_keys(host_keys.scroll_lock_on, host_keys.caps_lock_on, host_keys.num_lock_on);
}

void set_lock_key_events(bool reported) {
  g_refresh.lock_sync_due.store(true);
  g_refresh.lock_events.store(reported);
  raise_refresh_wake();
}

void lock_keys_changed() {
  g_refresh.lock_sync_due.store(true);
  raise_refresh_wake();
}

void set_refresh_idle_limit(int64_t milliseconds) {
  g_refresh.idle_limit_ms.store(milliseconds > 0 ? milliseconds : kIdleLimitMs);
}
bool composed_in_script_sleep() {
  uint64_t serial = 0;
  return script_is_quiet(serial) && g_refresh.composed_quietly.load() &&
         serial == g_refresh.composed_in_quiet.load();
}

uint64_t refresh_idle_sleeps() { return g_refresh.idle_sleeps.load(std::memory_order_relaxed); }

void refresh_pass() {
  exit_if_close_requested();
  host::sleep_milliseconds(kPassSleepMs);
  g_refresh.phase ^= 1;
  finish_pass(g_refresh.phase == 1, 0);
}

void run_refresh_loop(const std::atomic<bool>& running) {
  keep_tick_count_current(update_tick_counter);
  const int64_t start_us = host::monotonic_microseconds();
  int64_t done = 0;
  while (running.load()) {
    exit_if_close_requested();
    const int64_t pass = wait_for_next_pass(start_us, done);
    const auto skipped = static_cast<uint32_t>(compositions_up_to(pass - 1) - compositions_up_to(done));
    done = pass;
    finish_pass(composes(pass), skipped);
  }
}

void refresh_thread_main() {
  static const std::atomic<bool> kForEver{true};
  run_refresh_loop(kForEver);
}

void request_display() {
  if (error_pending()) return;
  if (auto_display.load() == 0) {
    compose_frame();
    return;
  }
  // Hand the display over: the refresh thread's next composition shows the page and
  // then sets auto_display to 0. An exit stops the refresh thread composing, so the
  // wait gives up then and the script parks at its next checkpoint.
  auto_display.store(-1);
  raise_refresh_wake();
  while (auto_display.load() != 0) {
    if (exit_is_in_progress()) return;
    host::sleep_milliseconds(kHandOverPollMs);
  }
}

void enable_auto_display() {
  auto_display.store(1);
  raise_refresh_wake();
}

}  // namespace rt
