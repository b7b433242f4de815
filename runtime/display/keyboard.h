// The keyboard model: keys held down, the key-hit queue and the BIOS-style keyboard ring.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display/key.h"
#include "runtime/strings/string_value.h"

namespace rt {

// Extended keys the model itself treats specially.
inline constexpr int32_t kKeyInsert = 0x5200;
inline constexpr int32_t kKeyDelete = 0x5300;

// Start-up: agree with the host's key state, empty the queue and the ring.
void initialise_keyboard();

// The one way keys come in, from what takes them (its own thread): the key goes down or
// up after Shift, Ctrl and Alt were brought into line with the modifiers the event
// reports. Pause reported with Ctrl goes down as Break, and its release lets go of what
// it went down as, whichever key was let go of first.
void take_key_event(const KeyEvent& event);

void key_pressed(int32_t code);
void key_released(int32_t code);
int32_t key_is_down(int32_t code);
void update_shift_flags();
void held_key_add(int32_t code);
void held_key_remove(int32_t code);
std::vector<int32_t> held_keys();  // a copy, in the order the codes were added

// Refresh thread: makes the Scroll, Caps and Num Lock states agree with the host's
// toggles, repairing each difference the way a key event would.
void sync_lock_keys(bool scroll_lock_on, bool caps_lock_on, bool num_lock_on);

// Script thread.
StringValue* read_key();      // temporary of length 0, 1 or 2
int32_t read_key_hit();       // 0 when none

// Both reads, called in a loop with nothing else between them, sleep until a key event
// (or anything that sets event_pending). Where the loop also reads the clock or draws,
// such a sleep lasts 1 ms at most; after a quarter of a second without a wake, 8 ms.
// For tests: how many reads slept, how many of those sleeps a wake ended, how many slept
// until the next event, and a longer limit for the short sleeps (0 restores 1 ms), which
// is also the least for the others.
uint64_t key_read_sleeps();
uint64_t key_read_sleeps_woken();
uint64_t key_read_sleeps_until_event();
void set_key_read_sleep_limit(int64_t milliseconds);

// How many read_key calls have found the keyboard ring empty since the process started:
// the one sign, seen from another thread, that the script is waiting for a key.
uint64_t empty_key_reads();

// What the script's key reads have found, seen from another thread. A front end that
// types for the player (the line mode) types only once the script waits for keys, never
// while it is still throwing keys away: a wait reads again and again without taking one,
// while a drain or a flush stops at its first empty read or two.
struct KeyReadTally {
  uint64_t taken = 0;          // reads of either kind that returned a key
  uint64_t empty = 0;          // reads of either kind that found none
  uint32_t empty_hit_run = 0;  // read_key_hit calls that found none since a key was taken
  uint32_t empty_key_run = 0;  // read_key calls likewise
  uint32_t hits_queued = 0;    // codes in the key-hit queue
  // The script sleeps in a key read until a key or an event: it reads nothing more
  // until then, so a wait shows here rather than in the counts.
  bool asleep = false;
};
KeyReadTally key_read_tally();

}  // namespace rt
