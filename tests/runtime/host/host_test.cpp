// The host layer's platform-free behaviour: replaceable clocks, threads and
// the process exit. Each backend has its own tests beside this file.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <pthread.h>
#endif
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/host/fatal.h"
#include "runtime/host/host.h"
#include "tests/support/eventually.h"
#include "tests/support/test_environment.h"

namespace {

TEST(HostClock, TheProcessClockResumesOnceAFakeClockIsCleared) {
  const int64_t real = host::process_milliseconds();
  EXPECT_GE(real, 0);
  host::set_clock_hook([] { return int64_t{600000}; });
  host::set_clock_hook(nullptr);
  const int64_t later = host::process_milliseconds();
  EXPECT_GE(later, real);
  EXPECT_LT(later, 600000);
}

TEST(HostClock, CalendarAndLocalTimeOfDay) {
  test_env::use_utc_time_zone();
  EXPECT_GT(host::calendar_seconds(), 0);
  host::LocalTime t;
  ASSERT_TRUE(host::local_time_of_day(86400 * 3 + 3600 * 13 + 60 * 5 + 9, t));
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 9);
  EXPECT_FALSE(host::local_time_of_day(-1, t));
}

TEST(HostClock, CalendarMillisecondsAgreeWithTheSecondsAndTheHooks) {
  test_env::use_utc_time_zone();
  const int64_t seconds = host::calendar_seconds();
  const int64_t ms = host::calendar_milliseconds();
  EXPECT_GE(ms / 1000, seconds);
  EXPECT_LE(ms / 1000, seconds + 2);
  // A calendar hook in whole seconds stands for the calendar in milliseconds too.
  host::set_calendar_hook([] { return int64_t{1'700'000'000}; });
  EXPECT_EQ(host::calendar_milliseconds(), 1'700'000'000'000);
  host::set_calendar_hook([] { return int64_t{-1}; });
  EXPECT_EQ(host::calendar_milliseconds(), -1);
  host::set_calendar_milliseconds_hook([] { return int64_t{1'700'000'000'999}; });
  EXPECT_EQ(host::calendar_milliseconds(), 1'700'000'000'999);
  int64_t of_day = -7;
  ASSERT_TRUE(host::local_milliseconds_of_day(1'700'000'000'999, of_day));
  EXPECT_EQ(of_day, (22 * 3600 + 13 * 60 + 20) * 1000 + 999);
  EXPECT_FALSE(host::local_milliseconds_of_day(-1, of_day));
  host::set_calendar_milliseconds_hook(nullptr);
  host::set_calendar_hook(nullptr);
}

// Tests change the clocks while the runtime's threads read them: every read gives the
// real clock or one of the fake ones, and a hook, once set, is what the readers see.
// Under ThreadSanitizer (tools/tsan/run_tsan.sh) a replacement that is not published
// safely shows up as a race.
TEST(HostHooks, ReplacedWhileAnotherThreadReadsTheClocks) {
  constexpr int64_t kFake = 600'000'000;  // far beyond the real clock of a test
  static std::atomic<bool> stop{false};
  static std::atomic<int64_t> reads{0}, impossible{0}, last_clock{0};
  std::thread reader([] {
    while (!stop.load()) {
      const int64_t clock = host::process_milliseconds();
      const int64_t seconds = host::calendar_seconds();
      const int64_t ms = host::calendar_milliseconds();
      const bool real = clock >= 0 && clock < kFake / 2;
      const bool fake = (clock >= kFake && clock < kFake + 1000) || clock == kFake + 5000;
      if (!real && !fake) ++impossible;
      if (seconds < 0 || ms < 0) ++impossible;
      last_clock = clock;
      ++reads;
    }
  });
  for (int64_t i = 0; i < 1000; ++i) {
    host::set_clock_hook([i] { return kFake + i; });
    host::set_calendar_hook([i] { return 1'700'000'000 + i; });
    host::set_calendar_milliseconds_hook([i] { return 1'700'000'000'000 + i; });
    if (i % 2 == 0) {
      host::set_calendar_milliseconds_hook(nullptr);
      host::set_calendar_hook(nullptr);
      host::set_clock_hook(nullptr);
    }
  }
  host::set_clock_hook([] { return kFake + 5000; });
  EXPECT_TRUE(mw_test::eventually([] { return last_clock.load() == kFake + 5000; }));
  stop = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(impossible.load(), 0);
  host::set_clock_hook(nullptr);
}

// The full query (a focus change) and the toggles alone (every other refresh pass) each
// take their own answer; one hook answers both; an empty one gives the platform's back.
TEST(HostHooks, EachKeyStateQueryTakesItsOwnHook) {
  host::set_host_key_state_hooks(
      [] {
        host::HostKeyState s;
        s.left_shift_down = true;
        s.caps_lock_on = true;
        return s;
      },
      [] {
        host::HostKeyState s;
        s.num_lock_on = true;
        return s;
      });
  const host::HostKeyState full = host::query_host_key_state();
  EXPECT_TRUE(full.left_shift_down && full.caps_lock_on && !full.num_lock_on);
  const host::HostKeyState toggles = host::query_host_lock_toggles();
  EXPECT_TRUE(toggles.num_lock_on && !toggles.caps_lock_on && !toggles.left_shift_down);

  host::set_host_key_state_hook([] {
    host::HostKeyState s;
    s.scroll_lock_on = true;
    return s;
  });
  EXPECT_TRUE(host::query_host_key_state().scroll_lock_on);
  EXPECT_TRUE(host::query_host_lock_toggles().scroll_lock_on);

  host::set_host_key_state_hooks(nullptr, nullptr);
#if !defined(_WIN32)
  // Linux has no keyboard state of its own to give: the window installs the server's.
  EXPECT_FALSE(host::query_host_key_state().scroll_lock_on);
  EXPECT_FALSE(host::query_host_lock_toggles().scroll_lock_on);
#endif
}

TEST(HostThreads, StartedThreadRunsItsBody) {
  static std::atomic<int> ran{0};
  host::start_thread([] { ran = 1; });
  for (int i = 0; i < 10000 && ran.load() == 0; ++i) host::sleep_milliseconds(1);
  EXPECT_EQ(ran.load(), 1);
  host::sleep_milliseconds(0);  // a yield, not an error
  host::sleep_milliseconds(-5);
}

#if !defined(_WIN32)
// A thread that can be cancelled sleeps in 100 ms slices in the browser's C library.
TEST(HostThreads, StartedThreadCannotBeCancelled) {
  static std::atomic<int> state{-1};
  host::start_thread([] {
    int old = -1;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old);
    state = old;
  });
  for (int i = 0; i < 10000 && state.load() == -1; ++i) host::sleep_milliseconds(1);
  EXPECT_EQ(state.load(), PTHREAD_CANCEL_DISABLE);
}
#endif

TEST(HostEnvironment, ADefaultFillsOnlyAnUnsetVariable) {
  const char* unset = "MARROWICK_TEST_UNSET";
  const char* chosen = "MARROWICK_TEST_CHOSEN";
  host::set_environment_default(chosen, "user");
  ASSERT_STREQ(std::getenv(chosen), "user");
  ASSERT_EQ(std::getenv(unset), nullptr);
  host::set_environment_default(unset, "0");
  host::set_environment_default(chosen, "0");
  EXPECT_STREQ(std::getenv(unset), "0");
  EXPECT_STREQ(std::getenv(chosen), "user");
}

TEST(HostExit, ExitHookSeesTheCodeAndTheProcessEndsWithIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::set_exit_hook([](int code) { std::fprintf(stderr, "exiting with %d\n", code); });
        host::process_exit(3);
      },
      ::testing::ExitedWithCode(3), "exiting with 3");
  EXPECT_EXIT(host::process_exit(0), ::testing::ExitedWithCode(0), "");
}

// A failure says what went wrong in the program's voice, then lets the front end put back
// what it changed, and exits with the one failure code.
TEST(HostExit, FatalSaysWhyRestoresAndExitsWithTheFailureCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::set_before_exit([] {
          std::fputs("[restored]\n", stderr);
          std::fflush(stderr);  // the process ends without flushing
        });
        host::fatal("cannot open %s: %d", "the thing", 42);
      },
      ::testing::ExitedWithCode(host::kFailureExitCode),
      "^marrowick: cannot open the thing: 42\r?\n\\[restored\\]\r?\n$");
  EXPECT_EXIT(host::fatal("%s", "100% sure"), ::testing::ExitedWithCode(1),
              "^marrowick: 100% sure\r?\n$");
}

TEST(HostExit, TellingTheUserLeavesTheProgramRunning) {
  ::testing::internal::CaptureStderr();
  host::tell_user("X error ignored: %s", "BadWindow");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "marrowick: X error ignored: BadWindow\n");
}

}  // namespace
