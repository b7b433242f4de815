// The keyboard model: keys held down, the key-hit queue and the BIOS-style keyboard ring.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/strings/string_value.h"

namespace rt {

// Extended keys the model itself treats specially.
inline constexpr int32_t kKeyInsert = 0x5200;
inline constexpr int32_t kKeyDelete = 0x5300;

// Key codes beyond characters and extended keys.
inline constexpr int32_t kKeyPause = 100019;
inline constexpr int32_t kKeyNumLockState = 100300;
inline constexpr int32_t kKeyCapsLockState = 100301;
inline constexpr int32_t kKeyScrollLock = 100302;
inline constexpr int32_t kKeyRightShift = 100303;
inline constexpr int32_t kKeyLeftShift = 100304;
inline constexpr int32_t kKeyRightCtrl = 100305;
inline constexpr int32_t kKeyLeftCtrl = 100306;
inline constexpr int32_t kKeyRightAlt = 100307;
inline constexpr int32_t kKeyLeftAlt = 100308;
inline constexpr int32_t kKeySysRq = 100317;
inline constexpr int32_t kKeyBreak = 100318;
inline constexpr int32_t kKeyScrollLockState = 200011;
inline constexpr int32_t kKeyInsertState = 200012;
inline constexpr int32_t kKeyZero = 200013;  // stands for code 0 wherever a code is stored

// Start-up: agree with the host's key state, empty the queue and the ring.
void initialise_keyboard();

// Key events from what takes the keys (its own thread). A character key comes with the
// modifiers held as it went down or up, in the toolkit's bits; a special key by the
// toolkit's number for it.
inline constexpr uint32_t kModifierShift = 1;
inline constexpr uint32_t kModifierCtrl = 2;
inline constexpr uint32_t kModifierAlt = 4;

void translate_char_key(int32_t character, bool press, uint32_t modifiers);
void translate_special_key(int32_t special, bool press);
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
