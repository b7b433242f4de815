// Key reads made in a waiting loop sleep on the keyboard instead of spinning: keys typed
// meanwhile end the sleep, arrive complete and in order, and a loop that works between
// its reads never sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/low_memory.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/frontend/runtime_events.h"
#include "runtime/host/host.h"
#include "runtime/screen/screen_state.h"
#include "runtime/screen/text_output.h"
#include "runtime/strings/string_storage.h"
#include "runtime/strings/timing.h"

namespace rt {
namespace {

using Codes = std::vector<int32_t>;

// Far longer than any test takes to press a key: a sleep that is not woken by the key
// ends only after it, and is then counted as not woken.
constexpr int64_t kLongSleepMs = 30'000;
constexpr int kManyReads = 2'000'000;
constexpr int64_t kBoundUs = 20'000'000;

class KeyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::set_host_key_state_hook({});
    initialise_low_memory();
    initialise_string_storage();
    initialise_keyboard();
  }
  void TearDown() override {
    if (typist_.joinable()) typist_.join();
    set_key_read_sleep_limit(0);
    clear_pending_error();
  }

  // Another thread, standing for the window thread, runs `keys` once a read sleeps.
  void type_once_a_read_sleeps(std::function<void()> keys) {
    const uint64_t before = key_read_sleeps();
    typist_ = std::thread([before, keys = std::move(keys)] {
      const int64_t give_up = host::monotonic_microseconds() + kBoundUs;
      while (key_read_sleeps() == before && host::monotonic_microseconds() < give_up)
        std::this_thread::yield();
      keys();
    });
  }

  // What one read_key returned: its length and bytes as seen before release.
  static std::string read_one(int32_t* length = nullptr) {
    const int32_t mark = temporary_mark();
    const StringValue* s = read_key();
    if (length != nullptr) *length = s->length;
    std::string bytes(reinterpret_cast<const char*>(s->data), static_cast<size_t>(s->length));
    release_temporaries(mark, nullptr);
    return bytes;
  }

  // Empty reads back to back until one of them has slept.
  static void reach_sleeping_reads() {
    const uint64_t before = key_read_sleeps();
    for (int i = 0; i < kManyReads && key_read_sleeps() == before; ++i) {
      ASSERT_EQ(read_one(), "");
    }
    ASSERT_GT(key_read_sleeps(), before) << "empty reads back to back never slept";
  }

  std::thread typist_;
};

void type_char(int c) {
  take_key_event(KeyEvent{character_key(static_cast<uint8_t>(c)), true, 0u});
  take_key_event(KeyEvent{character_key(static_cast<uint8_t>(c)), false, 0u});
}

TEST_F(KeyWaitTest, AKeyPressedWhileAReadSleepsEndsTheSleepAndIsWhatTheReadReturns) {
  struct Case {
    const char* read;
    std::function<bool(std::string&)> poll;  // true once a key was read; it goes in the string
  };
  const Case cases[] = {
      {"read_key", [](std::string& got) { got = read_one(); return !got.empty(); }},
      {"read_key_hit",
       [](std::string& got) {
         const int32_t code = read_key_hit();
         got = std::to_string(code);
         return code != 0;
       }},
  };
  for (const Case& c : cases) {
    initialise_keyboard();
    set_key_read_sleep_limit(kLongSleepMs);
    const uint64_t sleeps = key_read_sleeps(), woken = key_read_sleeps_woken();
    type_once_a_read_sleeps([] { take_key_event(KeyEvent{character_key('k'), true, 0u}); });
    std::string got;
    bool read = false;
    for (int i = 0; i < kManyReads && !read; ++i) read = c.poll(got);
    typist_.join();
    ASSERT_TRUE(read) << c.read;
    EXPECT_EQ(got, c.read == std::string("read_key") ? "k" : "107") << c.read;
    // Exactly one read slept, and the key, not the time limit, ended its sleep.
    EXPECT_EQ(key_read_sleeps() - sleeps, 1u) << c.read;
    EXPECT_EQ(key_read_sleeps_woken() - woken, 1u) << c.read;
  }
}

TEST_F(KeyWaitTest, KeysTypedDuringASleepingWaitArriveCompleteAndInOrder) {
  const std::string typed = "marrowick";
  type_once_a_read_sleeps([&typed] {
    for (char c : typed) type_char(c);
  });
  std::string ring;
  for (int i = 0; i < kManyReads && ring.size() < typed.size(); ++i) ring += read_one();
  typist_.join();
  EXPECT_EQ(ring, typed);
  EXPECT_EQ(read_one(), "");  // nothing doubled
  Codes hits, expected;
  for (int32_t code = read_key_hit(); code != 0; code = read_key_hit()) hits.push_back(code);
  for (char c : typed) {
    expected.push_back(c);
    expected.push_back(-c);
  }
  EXPECT_EQ(hits, expected);
}

TEST_F(KeyWaitTest, DrainingAfterSleepingReadsTakesEveryWaitingKey) {
  reach_sleeping_reads();
  // More than the ring holds: it keeps the first fifteen, the queue every code.
  const std::string typed = "abcdefghijklmnopqrst";
  for (char c : typed) type_char(c);
  std::string ring;
  for (std::string s = read_one(); !s.empty(); s = read_one()) ring += s;
  Codes hits;
  for (int32_t code = read_key_hit(); code != 0; code = read_key_hit()) hits.push_back(code);
  EXPECT_EQ(ring, typed.substr(0, 15));
  ASSERT_EQ(hits.size(), typed.size() * 2);
  for (size_t i = 0; i < typed.size(); ++i) {
    EXPECT_EQ(hits[2 * i], typed[i]);
    EXPECT_EQ(hits[2 * i + 1], -typed[i]);
  }
  EXPECT_EQ(low_memory_read_u8(kKeyboardRingHead), low_memory_read_u8(kKeyboardRingTail));
}

// A loop that does nothing but read the keyboard sleeps once, until the key comes: no
// sleep of the wait ends on a time limit.
TEST_F(KeyWaitTest, ALoopThatOnlyReadsKeysSleepsUntilTheKey) {
  const uint64_t sleeps = key_read_sleeps(), woken = key_read_sleeps_woken(),
                 until_event = key_read_sleeps_until_event();
  type_once_a_read_sleeps([] { take_key_event(KeyEvent{character_key('w'), true, 0u}); });
  std::string got;
  for (int i = 0; i < kManyReads && got.empty(); ++i) got = read_one();
  typist_.join();
  EXPECT_EQ(got, "w");
  EXPECT_EQ(key_read_sleeps() - sleeps, 1u);
  EXPECT_EQ(key_read_sleeps_woken() - woken, 1u);
  EXPECT_EQ(key_read_sleeps_until_event() - until_event, 1u);
}

// Reading the clock or drawing between the reads makes a loop whose pace shows: its
// reads never sleep until the next event, only as briefly as they always have.
TEST_F(KeyWaitTest, ALoopThatAlsoReadsTheClockOrDrawsNeverSleepsUntilTheNextEvent) {
  initialise_screen();
  struct Case {
    const char* what;
    std::function<void()> work;
  };
  const Case cases[] = {
      {"reads the clock", [] { read_timer(0.001, true); }},
      {"draws", [] { print_text(shared_empty_string(), 0); }},
      {"reads the BIOS tick count", [] { low_memory_read_u8(kTickCounter); }},
  };
  keep_tick_count_current([] {});
  for (const Case& c : cases) {
    const uint64_t sleeps = key_read_sleeps(), until_event = key_read_sleeps_until_event();
    // Until some reads have slept (or a bound), and none of them until an event.
    for (int i = 0; i < kManyReads / 10 && key_read_sleeps() < sleeps + 50 &&
                    key_read_sleeps_until_event() == until_event;
         ++i) {
      EXPECT_EQ(read_one(), "");
      c.work();
    }
    EXPECT_EQ(key_read_sleeps_until_event(), until_event) << c.what;
  }
  keep_tick_count_current(nullptr);
}

TEST_F(KeyWaitTest, ALoopThatWorksBetweenItsReadsNeverSleeps) {
  const uint64_t sleeps = key_read_sleeps();
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(read_one(), "");
    EXPECT_EQ(read_key_hit(), 0);
    // Work between reads (a fifth of a millisecond of it).
    const int64_t until = host::monotonic_microseconds() + 200;
    while (host::monotonic_microseconds() < until) {
    }
  }
  EXPECT_EQ(key_read_sleeps(), sleeps);
}

TEST_F(KeyWaitTest, AnErrorRaisedOnAnotherThreadDuringAReadLeavesItEmptyAndTheKeyWaiting) {
  set_key_read_sleep_limit(kLongSleepMs);
  type_once_a_read_sleeps([] {
    raise_error(kErrIllegalFunctionCall);
    take_key_event(KeyEvent{character_key('k'), true, 0u});  // wakes the sleeping read
  });
  int32_t length = -1;
  std::string got;
  const uint64_t woken = key_read_sleeps_woken();
  for (int i = 0; i < kManyReads && key_read_sleeps_woken() == woken; ++i) got = read_one(&length);
  typist_.join();
  ASSERT_GT(key_read_sleeps_woken(), woken);
  // The read that was asleep when the error came returns no key.
  EXPECT_EQ(length, 0);
  EXPECT_EQ(got, "");
  clear_pending_error();
  set_key_read_sleep_limit(0);
  EXPECT_EQ(read_one(), "k");
}

// Whatever the script's next checkpoint acts on wakes a sleeping read as a key would, so
// a long sleep never delays an error dialog, a due timer, the exit or a close.
TEST_F(KeyWaitTest, WhatTheCheckpointActsOnEndsASleepingReadAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> happen;
  };
  const Case cases[] = {
      {"an error on another thread", [] { raise_error(kErrIllegalFunctionCall); }},
      {"a due timer or the exit sequence", [] { signal_event_pending(); }},
      {"the window's close button", [] { window_event_hook(1, 0, 0); }},
  };
  for (const Case& c : cases) {
    set_key_read_sleep_limit(kLongSleepMs);
    const uint64_t woken = key_read_sleeps_woken();
    type_once_a_read_sleeps(c.happen);
    for (int i = 0; i < kManyReads && key_read_sleeps_woken() == woken; ++i) read_one();
    typist_.join();
    EXPECT_EQ(key_read_sleeps_woken() - woken, 1u) << c.what;
    clear_pending_error();
    event_pending.store(0);
    close_requests.store(0);
  }
}

}  // namespace
}  // namespace rt
