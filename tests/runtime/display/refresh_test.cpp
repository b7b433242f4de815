// The refresh pass: tick count, lock keys, exits, the display hand-over with a live
// refresh thread, and a full ring holding a hand-over until the window draws.
#include <mutex>

#include "tests/runtime/display/display_fixture.h"
#include "tests/support/eventually.h"
#include "runtime/core/close_requests.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/screen/display_sync.h"
#include "runtime/strings/timing.h"

namespace {

using mw_test::eventually;

uint32_t tick_counter() {
  return rt::low_memory_read_u8(rt::kTickCounter) | rt::low_memory_read_u8(rt::kTickCounter + 1) << 8 |
         rt::low_memory_read_u8(rt::kTickCounter + 2) << 16;
}

TEST_F(DisplayTest, TickCounterFollowsTheTimeOfDayAndWrapsAtMidnight) {
  rt::low_memory_write_u8(rt::kTickCounter + 3, 0x5A);  // never written by the counter
  rt::clock_base_ms.store(1000);
  struct Case {
    uint32_t day_offset;
    int64_t now;
    uint32_t ticks;
  };
  const Case cases[] = {
      {86'399'000, 1999, 1'572'479},  // 23:59:59.999
      {86'399'000, 2000, 0},          // midnight
      {43'200'000, 1000, 786'240},    // noon
      {0, 1000 + 55, 1},              // 55 ms is the first whole tick
  };
  for (const Case& c : cases) {
    rt::day_offset_ms.store(c.day_offset);
    host::set_clock_hook([now = c.now] { return now; });
    rt::update_tick_counter();
    EXPECT_EQ(tick_counter(), c.ticks) << c.now;
  }
  EXPECT_EQ(rt::low_memory_read_u8(rt::kTickCounter + 3), 0x5A);
}

// No pass keeps the count current: a read brings it up to date, once the refresh loop
// has started, and a word read covers all three bytes at once.
TEST_F(DisplayTest, TickCountIsCurrentWheneverItIsRead) {
  rt::clock_base_ms.store(1000);
  rt::day_offset_ms.store(43'200'000);  // noon
  int64_t now = 1000;
  host::set_clock_hook([&now] { return now; });
  rt::low_memory_write_u32(rt::kTickCounter, 0x00ABCDEFu);
  EXPECT_EQ(tick_counter(), 0xABCDEFu);  // before the loop, as written
  std::atomic<bool> stopped{false};
  rt::run_refresh_loop(stopped);  // starts and ends at once, having set the count's reader
  EXPECT_EQ(tick_counter(), 786'240u);
  now += 55'000;  // 1001 ticks later, and no pass in between
  EXPECT_EQ(tick_counter(), 787'241u);
  now += 55;
  EXPECT_EQ(rt::low_memory_read_u32(rt::kTickCounter), 787'242u);
  rt::keep_tick_count_current(nullptr);
}

// The loop sleeps while the script sleeps until an event after the page was composed;
// the script waking (it may draw again) wakes the loop, and what it drew is composed.
TEST_F(DisplayTest, AWakingScriptEndsTheRefreshThreadsSleepAndItsDrawingIsComposed) {
  set_mode(12);
  rt::auto_display.store(1);
  rt::begin_script_quiet();
  start_sleeping_refresh_loop();
  ASSERT_TRUE(eventually([] { return rt::latest_frame() != 0 && rt::refresh_idle_sleeps() > 0; }));
  for (int round = 0; round < 3; ++round) {
    const int32_t before = rt::latest_frame();
    const uint64_t sleeps = rt::refresh_idle_sleeps();
    rt::end_script_quiet();
    page()->pixels[round] = 15;  // a white pixel at the top left
    rt::begin_script_quiet();
    ASSERT_TRUE(eventually([before] { return rt::latest_frame() != before; })) << round;
    EXPECT_EQ(pixel(round, 0), page()->palette[15]) << round;
    // ...and once it has composed the page of a sleeping script it sleeps again.
    EXPECT_TRUE(eventually([sleeps] { return rt::refresh_idle_sleeps() > sleeps; })) << round;
  }
  rt::end_script_quiet();
}

// Whatever a pass would act on wakes a sleeping loop: a lock key changed on the host,
// the display given back to it, the close button.
TEST_F(DisplayTest, WhatAPassActsOnWakesASleepingRefreshThread) {
  set_mode(12);
  host::HostKeyState host_keys;
  std::mutex guard;
  host::set_host_key_state_hook([&] {
    std::lock_guard<std::mutex> lock(guard);
    return host_keys;
  });
  start_sleeping_refresh_loop();  // display in the script's hands: nothing to compose
  const auto slept_since = [](uint64_t sleeps) {
    return eventually([sleeps] { return rt::refresh_idle_sleeps() > sleeps; });
  };
  ASSERT_TRUE(slept_since(0));

  uint64_t sleeps = rt::refresh_idle_sleeps();
  {
    std::lock_guard<std::mutex> lock(guard);
    host_keys.caps_lock_on = true;
  }
  rt::lock_keys_changed();
  EXPECT_TRUE(eventually([] { return rt::key_is_down(rt::kKeyCapsLockState) != 0; }));

  ASSERT_TRUE(slept_since(sleeps));
  page()->pixels[0] = 15;
  rt::enable_auto_display();
  EXPECT_TRUE(eventually([] { return rt::latest_frame() != 0; }));
  rt::auto_display.store(0);
}

TEST_F(DisplayTest, AStopOrCloseRequestWakesASleepingRefreshThreadToEndTheProcess) {
  for (int which = 0; which < 2; ++which) {
    EXPECT_EXIT(
        {
          rt::parked_threads.store(3);
          start_sleeping_refresh_loop();
          if (!eventually([] { return rt::refresh_idle_sleeps() > 0; })) std::_Exit(4);
          which == 0 ? rt::request_stop() : rt::request_close(rt::CloseReason::window_closed);
          // The refresh thread ends the process with 0; a sleep that missed the request
          // would leave it to this.
          if (!eventually([] { return rt::exit_in_progress.load() != 0; })) std::_Exit(5);
          for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(0), "")
        << which;
  }
}

// A text page still gets its frame at every change of the blink phase while the loop
// sleeps through the passes between.
TEST_F(DisplayTest, ATextPageStillBlinksWhileTheRefreshThreadSleeps) {
  put_cell(0, 0, 'B', 0x87);  // blinking light grey
  rt::auto_display.store(1);
  rt::begin_script_quiet();
  start_sleeping_refresh_loop();
  ASSERT_TRUE(eventually([] { return rt::latest_frame() != 0; }));
  const auto ink_at_top_left = [] {
    int ink = 0;
    for (int32_t y = 0; y < 12; ++y)  // above the cursor's lines
      for (int32_t x = 0; x < 8; ++x) ink += pixel(x, y) == page()->palette[7];
    return ink > 0;
  };
  bool seen[2] = {false, false};
  uint64_t sleeps = 0;
  EXPECT_TRUE(eventually([&] {
    const int32_t latest = rt::latest_frame();
    sleeps = rt::refresh_idle_sleeps();
    if (latest != 0) seen[ink_at_top_left() ? 1 : 0] = true;
    return seen[0] && seen[1] && rt::latest_frame() >= 3;
  }));
  EXPECT_GT(sleeps, 0u);
  rt::end_script_quiet();
}

TEST_F(DisplayTest, LockKeysFollowTheHost) {
  host::HostKeyState host_keys;
  host::set_host_key_state_hook([&] { return host_keys; });
  host_keys.caps_lock_on = host_keys.scroll_lock_on = true;
  rt::sync_lock_keys();
  EXPECT_NE(rt::key_is_down(rt::kKeyCapsLockState), 0);
  EXPECT_NE(rt::key_is_down(rt::kKeyScrollLockState), 0);
  EXPECT_EQ(rt::key_is_down(rt::kKeyNumLockState), 0);
  host_keys = {};
  host_keys.num_lock_on = true;
  rt::sync_lock_keys();
  EXPECT_EQ(rt::key_is_down(rt::kKeyCapsLockState), 0);
  EXPECT_EQ(rt::key_is_down(rt::kKeyScrollLockState), 0);
  EXPECT_NE(rt::key_is_down(rt::kKeyNumLockState), 0);
}

TEST_F(DisplayTest, PassesComposeEverySecondTimeWhileDisplayIsAutomatic) {
  rt::auto_display.store(1);
  rt::refresh_pass();
  EXPECT_EQ(rt::latest_frame(), 1);
  EXPECT_EQ(rt::frame_counter(), 1u);
  put_cell(0, 0, 'Q', 0x07);
  rt::refresh_pass();  // the lock-key pass
  EXPECT_EQ(rt::latest_frame(), 1);
  EXPECT_EQ(rt::frame_counter(), 1u);
  rt::auto_display.store(0);
  rt::refresh_pass();  // manual display: counted, not composed
  EXPECT_EQ(rt::latest_frame(), 1);
  EXPECT_EQ(rt::frame_counter(), 2u);
}

TEST_F(DisplayTest, CloseRequestOrStopEndsTheProcessThroughTheExitSequence) {
  for (int which = 0; which < 2; ++which) {
    EXPECT_EXIT(
        {
          rt::parked_threads.store(3);
          (which == 0 ? rt::close_requests.store(1) : rt::stop_requested.store(1));
          rt::refresh_pass();
          std::exit(7);  // not reached
        },
        ::testing::ExitedWithCode(0), "")
        << which;
  }
}

TEST_F(DisplayTest, CloseRequestIsLeftToAProgramThatHandlesIt) {
  rt::close_requests.store(1);
  rt::program_handles_close.store(1);
  rt::refresh_pass();
  EXPECT_EQ(rt::exit_in_progress.load(), 0);
  rt::program_handles_close.store(0);
  rt::close_requests.store(0);
}

TEST_F(DisplayTest, RequestDisplayHandsOverThenComposesOnTheCaller) {
  rt::auto_display.store(1);
  start_refresh_loop();
  put_cell(0, 0, 'H', 0x07);
  rt::request_display();  // returns once the refresh thread has composed
  EXPECT_EQ(rt::auto_display.load(), 0);
  const int32_t handed_over = rt::latest_frame();
  EXPECT_GE(handed_over, 1);

  put_cell(1, 0, 'I', 0x07);
  // Two composition passes of the refresh thread, one of them wholly after the change:
  // display is manual, so neither composes.
  const uint32_t passes = rt::frame_counter();
  ASSERT_TRUE(eventually([passes] { return rt::frame_counter() >= passes + 2; }));
  EXPECT_EQ(rt::latest_frame(), handed_over);
  rt::request_display();
  EXPECT_EQ(rt::latest_frame(), handed_over + 1);  // composed before returning
  int ink = 0;  // the new 'I' is in the frame
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 8; x < 16; ++x) ink += pixel(x, y) == page()->palette[7];
  EXPECT_GT(ink, 0);

  rt::enable_auto_display();
  put_cell(2, 0, 'J', 0x07);
  const int32_t before = rt::latest_frame();
  EXPECT_TRUE(eventually([before] { return rt::latest_frame() != before; }));  // automatic again
}

TEST_F(DisplayTest, FullRingHoldsTheHandOverUntilTheWindowDraws) {
  for (int32_t i = 1; i <= 64; ++i) {
    put_cell(0, 0, static_cast<uint8_t>('a' + i % 2), 0x07);
    rt::compose_frame();
  }
  ASSERT_EQ(rt::latest_frame(), 64);
  rt::enable_auto_display();
  start_refresh_loop();
  put_cell(5, 5, 'W', 0x07);
  std::atomic<bool> returned{false};
  std::thread script([&] {
    rt::request_display();
    returned = true;
  });
  // The hand-over has been asked for, and the refresh thread has made composition passes
  // since: with every slot of the ring still waiting to be drawn, none could compose.
  EXPECT_TRUE(eventually([] { return rt::auto_display.load() == -1; }));
  const uint32_t passes = rt::frame_counter();
  EXPECT_TRUE(eventually([passes] { return rt::frame_counter() >= passes + 2; }));
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(rt::auto_display.load(), -1);
  EXPECT_EQ(rt::latest_frame(), 64);
  window_draws();
  script.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(rt::auto_display.load(), 0);
  EXPECT_EQ(rt::latest_frame(), 1);
}

TEST_F(DisplayTest, RequestDisplayDoesNothingWhileAnErrorIsPending) {
  rt::raise_error(rt::kErrIllegalFunctionCall);
  rt::auto_display.store(1);
  rt::request_display();  // no refresh thread: a real wait would never end
  EXPECT_EQ(rt::auto_display.load(), 1);
  rt::auto_display.store(0);
  rt::request_display();
  EXPECT_EQ(rt::latest_frame(), 0);
  EXPECT_EQ(rt::pending_error(), rt::kErrIllegalFunctionCall);
}

TEST_F(DisplayTest, HandOverGivesUpWhenTheProgramIsExiting) {
  rt::auto_display.store(1);
  rt::exit_in_progress.store(1);
  rt::request_display();  // the refresh thread composes no more once it is exiting
  EXPECT_EQ(rt::latest_frame(), 0);
  rt::exit_in_progress.store(0);
}

}  // namespace
