// The keyboard model. Key events arrive on the thread of the front end that takes them
// (the window's, the terminal's reader, the page's), lock-key changes on the refresh
// thread; the script thread reads the key-hit queue and the keyboard ring.
//
// Threading: one mutex (KeyboardState::guard) serialises every writer: key_pressed,
// key_released, update_shift_flags and the held-key list. The script thread reads the
// queue and the ring without it:
//  - the ring's tail byte is written only under the guard (release) after the entry's
//    bytes, and its head byte only by read_key (release) after the entry was copied, so
//    each side sees complete entries through the acquire load of the other's index;
//  - the key-hit queue holds atomic codes; its read index is advanced by compare-exchange
//    both by read_key_hit and by an append that finds the queue full, so a code is
//    either taken by the reader or dropped as the oldest, never both.
//
// Waiting: a script that waits for a key calls the reads in a loop. Once a run of empty
// reads has come back to back, a read first sleeps on the script wake (raised by every
// press and release, and by everything that sets event_pending) instead of yielding: a
// yield with nothing else to run returns at once and would keep a core busy. A key ends
// the sleep at once, and a loop that does work between its reads never builds a run, so
// it never sleeps. When the script has done nothing but read the keyboard since its last
// empty read, nothing but a key or an event can change what the next read finds, so the
// read sleeps until one comes. A loop that also reads the clock or draws (which
// script_activity tells) keeps short sleeps, so that it runs at its pace: at most 1 ms,
// and once it has slept a quarter of a second without a wake, at most 8 ms, the step of
// the runtime's own timed waits.
#include "runtime/display/keyboard.h"


#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/library_gaps.h"
#include "runtime/core/low_memory.h"
#include "runtime/core/refresh_wake.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/key_text.h"
#include "runtime/display/key_translation_table.h"
#include "runtime/host/host.h"
#include "runtime/host/trace.h"
#include "runtime/strings/string_storage.h"

namespace rt {

namespace {

constexpr uint32_t kKeyHitQueueSize = 8192;
constexpr int32_t kSpinningReads = 16;               // empty reads before reads sleep
constexpr int64_t kBackToBackMicroseconds = 20;      // a longer gap is work between reads
constexpr int64_t kKeyReadSleepLimitMs = 1;
constexpr int64_t kQuietKeyReadSleepLimitMs = 8;
constexpr int32_t kSleepsBeforeQuiet = 250;          // of 1 ms each
// A sleep until the next key or event is bounded only against a wake that could be missed.
constexpr int64_t kUntilEventSleepLimitMs = 1000;

struct KeyboardState {
  std::mutex guard;
  // HeldKeyList: each code at most once, in the order added.
  std::vector<int32_t> held;
  // KeyHitQueue: +code for a press, -code for a release.
  std::array<std::atomic<int32_t>, kKeyHitQueueSize> hits{};
  std::atomic<uint32_t> hit_read{0};
  std::atomic<uint32_t> hit_write{0};
  // The code the Pause key went down as (Break when Ctrl was held then), while it is
  // held: its repeats go down and its release comes up as that, whatever Ctrl does
  // meanwhile. 0 when none.
  int32_t pause_down_as = 0;
};

KeyboardState g_keyboard;
std::atomic<uint64_t> g_empty_key_reads{0};

// The script thread writes these after each read; front ends read them.
struct ReadTally {
  std::atomic<uint64_t> taken{0};
  std::atomic<uint64_t> empty{0};
  std::atomic<uint32_t> empty_hit_run{0};
  std::atomic<uint32_t> empty_key_run{0};
  std::atomic<bool> asleep{false};
};
ReadTally g_tally;

void tally_read(bool empty, bool hit_read) {
  if (!empty) {
    g_tally.empty_hit_run.store(0, std::memory_order_relaxed);
    g_tally.empty_key_run.store(0, std::memory_order_relaxed);
    g_tally.taken.fetch_add(1, std::memory_order_release);
    return;
  }
  std::atomic<uint32_t>& run = hit_read ? g_tally.empty_hit_run : g_tally.empty_key_run;
  run.fetch_add(1, std::memory_order_relaxed);
  g_tally.empty.fetch_add(1, std::memory_order_release);
}

// How the script thread's reads pace themselves; script thread only, except the
// counters, which tests read from their own thread.
struct ReadPacing {
  int32_t empty_run = 0;
  int32_t sleeps_unwoken = 0;  // sleeps of this run that ended on the time limit
  int64_t last_read_end_us = 0;
  uint64_t events_seen = 0;  // the script wake as seen before the last empty read
  uint64_t activity_seen = 0;  // script_activity as of the last empty read
  int64_t sleep_limit_ms = kKeyReadSleepLimitMs;
  std::atomic<uint64_t> sleeps{0};
  std::atomic<uint64_t> sleeps_woken{0};
  std::atomic<uint64_t> sleeps_until_event{0};
};

ReadPacing g_pacing;

// ---- low-memory bytes shared with the script thread ---------------------------------

AtomicByteRef low_memory_byte(uint32_t linear) {
  return AtomicByteRef(*low_memory_at(linear));
}

// The script may poke the head or tail words; an offset outside the ring must not let
// the ring read or write other BIOS data.
bool valid_ring_offset(uint8_t offset) {
  return offset % 2 == 0 && offset >= kKeyboardRingFirstOffset &&
         offset < kKeyboardRingLimitOffset;
}

uint8_t next_ring_offset(uint8_t offset) {
  const auto next = static_cast<uint8_t>(offset + 2);
  return next == kKeyboardRingLimitOffset ? kKeyboardRingFirstOffset : next;
}

// ---- HeldKeyList (caller holds the guard) -------------------------------------------

bool held_contains(int32_t code) {
  const auto& held = g_keyboard.held;
  return std::find(held.begin(), held.end(), code) != held.end();
}

void held_add(int32_t code) {
  auto& held = g_keyboard.held;
  if (held_contains(code)) return;
  try {
    // The list is short (the keys a person holds); it grows one element at a time.
    if (held.size() == held.capacity()) held.reserve(held.size() + 1);
    held.push_back(code);
  } catch (...) {
    // Out of memory: the key is simply not recorded as held.
  }
}

void held_remove(int32_t code) {
  auto& held = g_keyboard.held;
  const auto it = std::find(held.begin(), held.end(), code);
  if (it != held.end()) held.erase(it);
}

void held_toggle(int32_t code) {
  if (held_contains(code)) {
    held_remove(code);
  } else {
    held_add(code);
  }
}

bool shift_held() { return held_contains(kKeyLeftShift) || held_contains(kKeyRightShift); }
bool ctrl_held() { return held_contains(kKeyLeftCtrl) || held_contains(kKeyRightCtrl); }
bool alt_held() { return held_contains(kKeyLeftAlt) || held_contains(kKeyRightAlt); }

// ---- shift-state bytes (caller holds the guard) -------------------------------------

uint8_t flag_bit(int32_t code, int bit) {
  return held_contains(code) ? static_cast<uint8_t>(1u << bit) : 0;
}

void write_shift_flags() {
  const bool ctrl = ctrl_held();
  const bool alt = alt_held();
  const uint8_t flags1 = static_cast<uint8_t>(
      flag_bit(kKeyRightShift, 0) | flag_bit(kKeyLeftShift, 1) | (ctrl ? 0x04 : 0) |
      (alt ? 0x08 : 0) | flag_bit(kKeyScrollLockState, 4) | flag_bit(kKeyNumLockState, 5) |
      flag_bit(kKeyCapsLockState, 6) | flag_bit(kKeyInsertState, 7));
  const uint8_t flags2 = static_cast<uint8_t>(
      flag_bit(kKeyLeftCtrl, 0) | flag_bit(kKeyLeftAlt, 1) | flag_bit(kKeySysRq, 2) |
      flag_bit(kKeyPause, 3) | flag_bit(kKeyScrollLock, 4) | flag_bit(kKeyInsert, 7));
  // Bit 4 of the status byte is always set: an enhanced keyboard is attached.
  const uint8_t status =
      static_cast<uint8_t>(flag_bit(kKeyRightCtrl, 0) | flag_bit(kKeyRightAlt, 1) | 0x10);
  low_memory_byte(kShiftFlags1).store(flags1, std::memory_order_relaxed);
  low_memory_byte(kShiftFlags2).store(flags2, std::memory_order_relaxed);
  low_memory_byte(kKeyboardStatusFlags).store(status, std::memory_order_relaxed);
}

// ---- KeyHitQueue ------------------------------------------------------------------

void hit_append(int32_t code) {
  const uint32_t write = g_keyboard.hit_write.load(std::memory_order_relaxed);
  const uint32_t next = (write + 1) % kKeyHitQueueSize;
  uint32_t read = g_keyboard.hit_read.load(std::memory_order_acquire);
  if (next == read) {
    // Full: the oldest code is lost, unless the reader has just taken it.
    MW_TRACE(keys, "key-hit queue full: its oldest code is dropped");
    g_keyboard.hit_read.compare_exchange_strong(read, (read + 1) % kKeyHitQueueSize,
                                                std::memory_order_acq_rel);
  }
  g_keyboard.hits[write].store(code, std::memory_order_relaxed);
  g_keyboard.hit_write.store(next, std::memory_order_release);
}

// ---- KeyboardRing -----------------------------------------------------------------

struct RingEntry {
  uint8_t character;
  uint8_t scan;
};

// Drops the entry when the ring already holds its 15 entries.
void ring_store(RingEntry entry) {
  const uint8_t tail = low_memory_byte(kKeyboardRingTail).load(std::memory_order_relaxed);
  const uint8_t head = low_memory_byte(kKeyboardRingHead).load(std::memory_order_acquire);
  if (!valid_ring_offset(tail) || !valid_ring_offset(head)) return;
  const uint8_t next = next_ring_offset(tail);
  if (next == head) {
    // A reader of the key-hit queue (the game's command reader) still gets the key.
    MW_TRACE(keys, "keyboard ring full: %02X %02X not stored there",
             entry.character, entry.scan);
    return;
  }
  MW_TRACE(keys, "keyboard ring gets %02X %02X", entry.character, entry.scan);
  low_memory_write_u8(kBiosDataArea + tail, entry.character);
  low_memory_write_u8(kBiosDataArea + tail + 1, entry.scan);
  low_memory_byte(kKeyboardRingTail).store(next, std::memory_order_release);
}

template <typename Row>
int32_t column_value(const Row& row) {
  int32_t value = row.plain;
  if (shift_held()) value = row.shift;
  if (ctrl_held()) value = row.ctrl;
  if (alt_held()) value = row.alt;
  return value;
}

void store_value(int32_t value, uint8_t row_scan) {
  if (value == 0) return;
  if ((value & 0xFF00) != 0) {
    ring_store({0, static_cast<uint8_t>(value >> 8)});
  } else {
    ring_store({static_cast<uint8_t>(value), row_scan});
  }
}

void enter_character(int32_t code) {
  const KeyRow& row = kCharacterKeyRows[static_cast<size_t>(code)];
  if (row.scan == 0) {
    ring_store({static_cast<uint8_t>(code), 0});
    return;
  }
  store_value(column_value(row), row.scan);
}

void enter_extended(int32_t code, bool insert_was_held) {
  const ExtendedKeyRow* row = find_extended_row(code);
  if (row == nullptr) {
    ring_store({0, static_cast<uint8_t>(code >> 8)});
    return;
  }
  if (code == kKeyInsert && !insert_was_held && !shift_held() && !ctrl_held() &&
      !alt_held()) {
    held_toggle(kKeyInsertState);
    write_shift_flags();
  }
  store_value(column_value(*row), static_cast<uint8_t>(code >> 8));
}

void enter_special(int32_t code, bool scroll_lock_was_held) {
  if (code == kKeyScrollLock) {
    if (!scroll_lock_was_held) held_toggle(kKeyScrollLockState);
    write_shift_flags();
    return;
  }
  if (code == kKeyNumLockState || code == kKeyCapsLockState ||
      (code >= kKeyRightShift && code <= kKeyLeftAlt)) {
    write_shift_flags();
  }
}

void request_break() {
  if (program_handles_closing()) {
    request_close(CloseReason::break_key);
  } else {
    request_stop();
  }
}

// The body of key_pressed; caller holds the guard.
void press(int32_t code) {
  if (code == 0) code = kKeyZero;
  const bool insert_was_held = code == kKeyInsert && held_contains(kKeyInsert);
  const bool scroll_lock_was_held = code == kKeyScrollLock && held_contains(kKeyScrollLock);
  held_add(code);

  if (code == kKeyBreak || (code == kKeyScrollLock && ctrl_held())) {
    MW_TRACE(keys, "Break: %s", program_handles_closing() ? "close request" : "stop");
    request_break();
    return;
  }
  if (code == kKeyPause || (code == kKeyNumLockState && ctrl_held())) {
    MW_TRACE(keys, "Pause: the script is held");
    set_paused(true);
    signal_event_pending();
    return;
  }
  if (is_paused()) {
    MW_TRACE(keys, "%s ends the pause and is not typed", key_text(Key{code}).c_str());
    set_paused(false);  // this key only ends the pause
    return;
  }
  if (code == 13 && alt_held()) {
    MW_TRACE(keys, "Alt+Enter belongs to the window: not typed");
    return;
  }

  hit_append(code);

  const int32_t ring_code = code == kKeyZero ? 0 : code;
  if (ring_code <= 0xFF) {
    enter_character(ring_code);
  } else if (ring_code <= 0xFFFF) {
    enter_extended(ring_code, insert_was_held);
  } else {
    enter_special(ring_code, scroll_lock_was_held);
  }
}

void release(int32_t code) {
  if (code == 0) code = kKeyZero;
  held_remove(code);
  hit_append(-code);
  if (code == kKeyInsert || (code >= kKeyNumLockState && code <= kKeyLeftAlt)) {
    write_shift_flags();
  }
}

// ---- modifiers as the sources report them --------------------------------------------

struct ModifierKeys {
  uint32_t bit;
  int32_t left;
  int32_t right;
};
constexpr ModifierKeys kModifierKeys[] = {
    {kModifierShift, kKeyLeftShift, kKeyRightShift},
    {kModifierCtrl, kKeyLeftCtrl, kKeyRightCtrl},
    {kModifierAlt, kKeyLeftAlt, kKeyRightAlt},
};

// A modifier the source no longer holds is let go of (its release went elsewhere: a
// grab, another window, a key name no table knows); one it holds that the model missed
// goes down, as the left key. The event's own key is left to the event. Caller holds
// the guard; true when a key went down.
bool align_modifiers(int32_t code, uint32_t reported) {
  bool pressed = false;
  for (const ModifierKeys& m : kModifierKeys) {
    if (code == m.left || code == m.right) continue;
    const bool left = held_contains(m.left);
    const bool right = held_contains(m.right);
    if ((reported & m.bit) != 0) {
      if (!left && !right) {
        press(m.left);
        pressed = true;
      }
      continue;
    }
    if (left) release(m.left);
    if (right) release(m.right);
  }
  return pressed;
}

// What a Pause or Break event goes down or up as; nothing for the release of a key
// that was let go of already (the keys went elsewhere meanwhile). Caller holds the guard.
std::optional<int32_t> pause_key_code(const KeyEvent& event) {
  int32_t& down_as = g_keyboard.pause_down_as;
  if (event.down) {
    if (down_as == 0 || !held_contains(down_as)) {
      const bool ctrl = event.modifiers && (*event.modifiers & kModifierCtrl) != 0;
      down_as = ctrl ? kKeyBreak : event.key.code;
    }
    return down_as;
  }
  const int32_t was = std::exchange(down_as, 0);
  if (was == 0) return event.key.code;
  if (!held_contains(was)) return std::nullopt;
  return was;
}

// ---- pacing of the script thread's reads --------------------------------------------

// Before a read: yield (read_key) or nothing (read_key_hit) as usual, but sleep on the
// keyboard when this read continues a run of back-to-back empty reads.
void pace_read(bool yields) {
  ReadPacing& p = g_pacing;
  if (host::monotonic_microseconds() - p.last_read_end_us > kBackToBackMicroseconds)
    p.empty_run = 0;
  if (p.empty_run < kSpinningReads) p.sleeps_unwoken = 0;
  if (p.empty_run >= kSpinningReads) {
    p.sleeps.fetch_add(1, std::memory_order_relaxed);
    const bool reads_only = script_activity() == p.activity_seen;
    int64_t limit = p.sleeps_unwoken < kSleepsBeforeQuiet
                        ? p.sleep_limit_ms
                        : std::max(p.sleep_limit_ms, kQuietKeyReadSleepLimitMs);
    if (reads_only) {
      p.sleeps_until_event.fetch_add(1, std::memory_order_relaxed);
      limit = std::max(p.sleep_limit_ms, kUntilEventSleepLimitMs);
      begin_script_quiet();  // nothing is drawn until a key or an event
      g_tally.asleep.store(true, std::memory_order_release);
    }
    MW_TRACE(waits, "script sleeps in a key read (at most %lld ms%s)",
             static_cast<long long>(limit), reads_only ? ", screen quiet" : "");
    const bool woken = wait_for_script_wake(p.events_seen, limit);
    MW_TRACE(waits, "script wakes in a key read (%s)", woken ? "woken" : "time up");
    if (reads_only) {
      g_tally.asleep.store(false, std::memory_order_release);
      end_script_quiet();
    }
    if (woken) {
      p.sleeps_woken.fetch_add(1, std::memory_order_relaxed);
      p.sleeps_unwoken = 0;
    } else {
      ++p.sleeps_unwoken;
    }
  } else if (yields) {
    host::yield_processor();
  }
}

// After a read; `seen` is the script wake as read before the read looked for a key.
void note_read(bool empty, uint64_t seen) {
  ReadPacing& p = g_pacing;
  if (empty) {
    ++p.empty_run;
    p.events_seen = seen;
    p.activity_seen = script_activity();
  } else {
    p.empty_run = 0;
  }
  p.last_read_end_us = host::monotonic_microseconds();
}

}  // namespace

// ---- entry points ------------------------------------------------------------------

void key_pressed(int32_t code) {
  MW_TRACE(keys, "keyboard takes %s down", key_text(Key{code}).c_str());
  // Negative codes are releases in the queue's code space; a press cannot carry one.
  if (code < 0) return;
  {
    std::lock_guard<std::mutex> lock(g_keyboard.guard);
    press(code);
  }
  signal_key_press();
  raise_script_wake();
}

void key_released(int32_t code) {
  MW_TRACE(keys, "keyboard takes %s up", key_text(Key{code}).c_str());
  if (code < 0) return;
  {
    std::lock_guard<std::mutex> lock(g_keyboard.guard);
    release(code);
  }
  raise_script_wake();
}

int32_t key_is_down(int32_t code) {
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  return held_contains(code) ? 1 : 0;
}

void update_shift_flags() {
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  write_shift_flags();
}

void held_key_add(int32_t code) {
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  held_add(code);
}

void held_key_remove(int32_t code) {
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  held_remove(code);
}

std::vector<int32_t> held_keys() {
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  try {
    return g_keyboard.held;
  } catch (...) {
    return {};
  }
}

void take_key_event(const KeyEvent& event) {
  MW_TRACE(keys, "keyboard takes %s", key_event_text(event).c_str());
  if (event.key.code < 0) return;
  bool pressed = false;
  {
    // One hold of the guard: the modifiers brought into line and the key taken are one
    // change, which a focus change on another thread (a dialog opening) cannot split.
    std::lock_guard<std::mutex> lock(g_keyboard.guard);
    if (event.modifiers) pressed = align_modifiers(event.key.code, *event.modifiers);
    std::optional<int32_t> code = event.key.code;
    if (*code == kKeyPause || *code == kKeyBreak) code = pause_key_code(event);
    if (code && event.down) {
      press(*code);
      pressed = true;
    } else if (code) {
      release(*code);
    }
  }
  if (pressed) signal_key_press();
  raise_script_wake();
}

void sync_lock_keys(bool scroll_lock_on, bool caps_lock_on, bool num_lock_on) {
  {
    std::lock_guard<std::mutex> lock(g_keyboard.guard);
    if (held_contains(kKeyScrollLockState) != scroll_lock_on) {
      held_toggle(kKeyScrollLockState);
      write_shift_flags();
    }
  }
  if ((key_is_down(kKeyCapsLockState) != 0) != caps_lock_on) {
    caps_lock_on ? key_pressed(kKeyCapsLockState) : key_released(kKeyCapsLockState);
  }
  if ((key_is_down(kKeyNumLockState) != 0) != num_lock_on) {
    num_lock_on ? key_pressed(kKeyNumLockState) : key_released(kKeyNumLockState);
  }
}

void initialise_keyboard() {
  const host::HostKeyState host_keys = host::query_host_key_state();
  if (host_keys.scroll_lock_on) held_key_add(kKeyScrollLockState);
  const std::pair<bool, int32_t> presses[] = {
      {host_keys.scroll_lock_down, kKeyScrollLock},
      {host_keys.left_shift_down, kKeyLeftShift},
      {host_keys.right_shift_down, kKeyRightShift},
      {host_keys.left_ctrl_down, kKeyLeftCtrl},
      {host_keys.right_ctrl_down, kKeyRightCtrl},
      {host_keys.left_alt_down, kKeyLeftAlt},
      {host_keys.right_alt_down, kKeyRightAlt},
      {host_keys.caps_lock_on, kKeyCapsLockState},
      {host_keys.num_lock_on, kKeyNumLockState},
  };
  for (const auto& [down, code] : presses) {
    if (down) key_pressed(code);
  }
  std::lock_guard<std::mutex> lock(g_keyboard.guard);
  write_shift_flags();
  g_keyboard.hit_read.store(g_keyboard.hit_write.load());
  low_memory_write_u16(kKeyboardRingHead, kKeyboardRingFirstOffset);
  low_memory_write_u16(kKeyboardRingTail, kKeyboardRingFirstOffset);
}

StringValue* read_key() {
  if (error_pending()) return string_new(0, true);
  pace_read(true);
  const uint64_t seen = script_wake_count();
  StringValue* result = string_new(2, true);
  if (result == nullptr) return result;
  // An error raised meanwhile on another thread: no key is taken, and the temporary must
  // not show the two bytes it was made with.
  if (error_pending()) {
    result->length = 0;
    return result;
  }
  const uint8_t head = low_memory_byte(kKeyboardRingHead).load(std::memory_order_relaxed);
  const uint8_t tail = low_memory_byte(kKeyboardRingTail).load(std::memory_order_acquire);
  if (head == tail || !valid_ring_offset(head) || !valid_ring_offset(tail)) {
    result->length = 0;
    g_empty_key_reads.fetch_add(1, std::memory_order_release);
    note_read(true, seen);
    tally_read(true, false);
    return result;
  }
  const uint8_t character = low_memory_read_u8(kBiosDataArea + head);
  const uint8_t scan = low_memory_read_u8(kBiosDataArea + head + 1);
  result->data[0] = character;
  result->data[1] = scan;
  // A character alone, a lone zero byte, or a zero byte followed by the scan code.
  result->length = (character != 0 || scan == 0) ? 1 : 2;
  low_memory_byte(kKeyboardRingHead).store(next_ring_offset(head), std::memory_order_release);
  MW_TRACE(keys, "script reads %02X %02X from the ring", character, scan);
  note_read(false, seen);
  tally_read(false, false);
  return result;
}

uint64_t empty_key_reads() { return g_empty_key_reads.load(std::memory_order_acquire); }

int32_t read_key_hit() {
  if (error_pending()) return 0;
  pace_read(false);
  const uint64_t seen = script_wake_count();
  uint32_t read = g_keyboard.hit_read.load(std::memory_order_acquire);
  for (;;) {
    if (read == g_keyboard.hit_write.load(std::memory_order_acquire)) {
      note_read(true, seen);
      tally_read(true, true);
      return 0;
    }
    const int32_t code = g_keyboard.hits[read].load(std::memory_order_relaxed);
    // Fails only when a full queue dropped this code meanwhile; then take the next one.
    if (g_keyboard.hit_read.compare_exchange_weak(read, (read + 1) % kKeyHitQueueSize,
                                                  std::memory_order_acq_rel)) {
      MW_TRACE(keys, "script reads key-hit code %d", code);
      note_read(false, seen);
      tally_read(false, true);
      return code;
    }
  }
}

KeyReadTally key_read_tally() {
  KeyReadTally tally;
  tally.taken = g_tally.taken.load(std::memory_order_acquire);
  tally.empty = g_tally.empty.load(std::memory_order_acquire);
  tally.empty_hit_run = g_tally.empty_hit_run.load(std::memory_order_relaxed);
  tally.empty_key_run = g_tally.empty_key_run.load(std::memory_order_relaxed);
  tally.asleep = g_tally.asleep.load(std::memory_order_acquire);
  const uint32_t write = g_keyboard.hit_write.load(std::memory_order_acquire);
  const uint32_t read = g_keyboard.hit_read.load(std::memory_order_acquire);
  tally.hits_queued = (write + kKeyHitQueueSize - read) % kKeyHitQueueSize;
  return tally;
}

uint64_t key_read_sleeps() { return g_pacing.sleeps.load(std::memory_order_relaxed); }
uint64_t key_read_sleeps_woken() { return g_pacing.sleeps_woken.load(std::memory_order_relaxed); }
uint64_t key_read_sleeps_until_event() {
  return g_pacing.sleeps_until_event.load(std::memory_order_relaxed);
}
void set_key_read_sleep_limit(int64_t milliseconds) {
  g_pacing.sleep_limit_ms = milliseconds > 0 ? milliseconds : kKeyReadSleepLimitMs;
}

}  // namespace rt
