// Many thousands of presses and releases from the window and refresh threads at once
// while the script thread reads: the queue and the ring stay consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/key_signals.h"
#include "runtime/core/low_memory.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/host.h"
#include "runtime/strings/string_storage.h"

namespace rt {
namespace {

constexpr int kEventsPerThread = 20000;

// Character keys, extended keys and modifiers, as the window thread delivers them.
const std::vector<int32_t> kWindowCodes = {
    'a', 'Z', '1', '!', 8, 9, 13, 27, 32, 0, 200, 0x3B00, 0x4800, 0x8600,
    kKeyInsert, kKeyDelete, kKeyLeftShift, kKeyRightShift, kKeyLeftCtrl, kKeyRightAlt,
    kKeyScrollLock, kKeyPause,
};

// The writer threads store the head and tail while this thread reads them, so each byte is read
// through an atomic reference with acquire ordering rather than as a plain load.
uint8_t ring_byte(uint32_t address) {
  return std::atomic_ref<uint8_t>(*low_memory_at(address)).load(std::memory_order_acquire);
}

// Entries are two bytes apart, so a valid head or tail is even and lies in the ring's half-open
// range from its first offset up to its limit.
bool valid_ring_offset(uint8_t offset) {
  return offset % 2 == 0 && offset >= kKeyboardRingFirstOffset &&
         offset < kKeyboardRingLimitOffset;
}

// The fixed seed makes the storm the same on every run; about one event in three is a release and
// the rest are presses, each picking a code from kWindowCodes.
void window_thread_storm() {
  std::mt19937 random(1234);
  std::uniform_int_distribution<size_t> pick(0, kWindowCodes.size() - 1);
  for (int i = 0; i < kEventsPerThread; ++i) {
    const int32_t code = kWindowCodes[pick(random)];
    if (random() % 3 == 0) {
      key_released(code);
    } else {
      key_pressed(code);
    }
  }
}

// Each random word's low bits pick the three lock states to sync and whether left Ctrl and SysRq
// go down or up, so lock syncing interleaves with held-key changes from a second thread.
void refresh_thread_storm() {
  std::mt19937 random(5678);
  for (int i = 0; i < kEventsPerThread; ++i) {
    const uint32_t bits = random();
    sync_lock_keys(bits & 1, bits & 2, bits & 4);
    if (bits & 8) key_pressed(kKeyLeftCtrl);
    if (bits & 16) key_released(kKeyLeftCtrl);
    if (bits & 32) held_key_add(kKeySysRq);
    if (bits & 64) held_key_remove(kKeySysRq);
  }
}

// Every code read_key_hit may return during the storm: each window code and its negation for a
// release, with 0 taken as kKeyZero because 0 is the queue's empty answer, plus left Ctrl and the
// Caps and Num Lock states that the refresh thread can queue.
std::set<int32_t> allowed_hit_codes() {
  std::set<int32_t> codes;
  for (int32_t c : kWindowCodes) {
    const int32_t stored = c == 0 ? kKeyZero : c;
    codes.insert(stored);
    codes.insert(-stored);
  }
  for (int32_t c : {kKeyLeftCtrl, kKeyCapsLockState, kKeyNumLockState}) {
    codes.insert(c);
    codes.insert(-c);
  }
  return codes;
}

TEST(KeyboardStorm, QueueAndRingStayConsistentUnderConcurrentKeyEvents) {
  initialise_low_memory();
  initialise_string_storage();
  // The host reports nothing held and no lock on, so initialise_keyboard starts from an empty
  // model.
  host::set_host_key_state_hook([] { return host::HostKeyState{}; });
  initialise_keyboard();
  const std::set<int32_t> allowed = allowed_hit_codes();

  std::atomic<int> writers_left{2};
  std::thread window([&] { window_thread_storm(); writers_left--; });
  std::thread refresh([&] { refresh_thread_storm(); writers_left--; });

  long ring_entries = 0;
  long hits = 0;
  // One reader step checks that head and tail are valid and that the byte after each is zero, then
  // takes one ring entry: empty, one character, or two bytes led by 0.
  const auto read_all_once = [&] {
    ASSERT_TRUE(valid_ring_offset(ring_byte(kKeyboardRingHead)));
    ASSERT_TRUE(valid_ring_offset(ring_byte(kKeyboardRingTail)));
    ASSERT_EQ(ring_byte(kKeyboardRingHead + 1), 0);
    ASSERT_EQ(ring_byte(kKeyboardRingTail + 1), 0);
    // The mark and release around the read keep thousands of reads from piling up temporary
    // strings.
    const int32_t mark = temporary_mark();
    const StringValue* key = read_key();
    ASSERT_GE(key->length, 0);
    ASSERT_LE(key->length, 2);
    if (key->length == 2) {
      ASSERT_EQ(key->data[0], 0);
    }
    ring_entries += key->length > 0;
    release_temporaries(mark, nullptr);
    const int32_t code = read_key_hit();
    if (code != 0) {
      ASSERT_TRUE(allowed.count(code)) << code;
      ++hits;
    }
  };
  while (writers_left.load() > 0) {
    read_all_once();
    // A failed ASSERT returns only from the lambda, so the loop has to check for a fatal failure
    // itself.
    if (HasFatalFailure()) break;
  }
  window.join();
  refresh.join();
  ASSERT_FALSE(HasFatalFailure());

  // What is left fits the ring and the queue, and reads out completely.
  int left_in_ring = 0;
  for (;;) {
    const int32_t mark = temporary_mark();
    const bool empty = read_key()->length == 0;
    release_temporaries(mark, nullptr);
    if (empty) break;
    ++left_in_ring;
  }
  // The ring keeps at most fifteen entries, as SixteenUnreadPresses shows.
  EXPECT_LE(left_in_ring, 15);
  int left_in_queue = 0;
  while (read_key_hit() != 0) ++left_in_queue;
  // The key-hit queue holds at most 8191 codes, as AFullKeyHitQueueLosesItsOldestCodes shows.
  EXPECT_LE(left_in_queue, 8191);

  const std::vector<int32_t> held = held_keys();
  EXPECT_EQ(std::set<int32_t>(held.begin(), held.end()).size(), held.size());

  // The model still works normally afterwards.
  paused.store(0);
  // The pause was cleared first because a pause swallows the next press; releasing every held key
  // returns the model to nothing held before the final press of q.
  for (int32_t code : held) key_released(code);
  while (read_key_hit() != 0) {
  }
  key_pressed('q');
  EXPECT_EQ(read_key_hit(), 'q');
  const int32_t mark = temporary_mark();
  const StringValue* key = read_key();
  ASSERT_EQ(key->length, 1);
  EXPECT_EQ(key->data[0], 'q');
  release_temporaries(mark, nullptr);
}

}  // namespace
}  // namespace rt
