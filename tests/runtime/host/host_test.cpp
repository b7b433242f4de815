#include <gtest/gtest.h>
#include <fpu_control.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "runtime/host/host.h"
#include "runtime/host/message_layout.h"

namespace {

// Every test in this file runs in its own process, so the environment can be changed.
void without_display() { unsetenv("DISPLAY"); }

TEST(MessageLayout, WrapsAtSpacesKeepsLineFeedsAndCutsLongWords) {
  struct Case {
    const char* text;
    size_t columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"Line:79\nRETURN without GOSUB\nContinue?", 60,
       {"Line:79", "RETURN without GOSUB", "Continue?"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"a\n\nb", 5, {"a", "", "b"}},
      {"trailing\n", 20, {"trailing", ""}},
      {"exactly ten", 11, {"exactly ten"}},
      {"x y", 0, {"x", "y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::wrap_message_text(c.text, c.columns), c.lines) << c.text;
  }
}

TEST(MessageBox, WithoutADisplayWritesToStderrAndAnswersNoOrOk) {
  without_display();
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::message_box("Line:3\nOverflow\nContinue?", "Unhandled Error #6",
                              host::MessageBoxButtons::YesNo),
            host::MessageBoxAnswer::No);
  EXPECT_EQ(host::message_box("Out of memory", "Critical Error #2", host::MessageBoxButtons::Ok),
            host::MessageBoxAnswer::Ok);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Unhandled Error #6]\nLine:3\nOverflow\nContinue?\n"), std::string::npos);
  EXPECT_NE(err.find("[Critical Error #2]\nOut of memory\n"), std::string::npos);
}

// Clearing a hook brings the real service back: a hook left in place would go on
// answering for it.
TEST(MessageBox, AnEmptyHookRestoresTheRealBox) {
  without_display();
  host::set_message_box_hook([](const std::string&, const std::string&, host::MessageBoxButtons) {
    return host::MessageBoxAnswer::Yes;
  });
  host::set_message_box_hook(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::message_box("t", "c", host::MessageBoxButtons::YesNo),
            host::MessageBoxAnswer::No);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[c]\nt\n"), std::string::npos);
}

TEST(HostKeyState, AllClearWithoutADisplayAndAgainOnceAHookIsCleared) {
  without_display();
  auto all_clear = [](const host::HostKeyState& s) {
    return !(s.caps_lock_on || s.num_lock_on || s.scroll_lock_on || s.scroll_lock_down ||
             s.left_shift_down || s.right_shift_down || s.left_ctrl_down || s.right_ctrl_down ||
             s.left_alt_down || s.right_alt_down);
  };
  EXPECT_TRUE(all_clear(host::query_host_key_state()));
  host::set_host_key_state_hook([] {
    host::HostKeyState s;
    s.num_lock_on = true;
    s.right_ctrl_down = true;
    return s;
  });
  host::set_host_key_state_hook(nullptr);
  EXPECT_TRUE(all_clear(host::query_host_key_state()));
}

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
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_GT(host::calendar_seconds(), 0);
  host::LocalTime t;
  ASSERT_TRUE(host::local_time_of_day(86400 * 3 + 3600 * 13 + 60 * 5 + 9, t));
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 9);
  EXPECT_FALSE(host::local_time_of_day(-1, t));
}

TEST(HostClock, CalendarMillisecondsAgreeWithTheSecondsAndTheHooks) {
  setenv("TZ", "UTC", 1);
  tzset();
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

TEST(HostThreads, StartedThreadRunsItsBody) {
  static std::atomic<int> ran{0};
  host::start_thread([] { ran = 1; });
  for (int i = 0; i < 10000 && ran.load() == 0; ++i) host::sleep_milliseconds(1);
  EXPECT_EQ(ran.load(), 1);
  host::sleep_milliseconds(0);  // a yield, not an error
  host::sleep_milliseconds(-5);
}

#if defined(__i386__) || defined(__x86_64__)
TEST(HostFloatingPoint, ExtendedPrecisionSetsThe64BitMantissa) {
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = (cw & ~_FPU_EXTENDED) | _FPU_DOUBLE;
  _FPU_SETCW(cw);
  host::set_extended_precision();
  _FPU_GETCW(cw);
  EXPECT_EQ(cw & _FPU_EXTENDED, _FPU_EXTENDED);
  // 1 + 2^-60 survives only with a 64-bit mantissa.
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  EXPECT_NE(one + tiny, one);
}
#endif

TEST(HostPaths, ExecutablePathAndDirectoryChanges) {
  std::string exe = host::executable_path();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  EXPECT_NE(exe.find("host_test"), std::string::npos);

  std::string before = host::current_directory();
  EXPECT_FALSE(host::change_directory(""));
  EXPECT_FALSE(host::change_directory("/nonexistent/marrowick/folder"));
  EXPECT_EQ(host::current_directory(), before);
  ASSERT_TRUE(host::change_directory("/"));
  EXPECT_EQ(host::current_directory(), "/");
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

}  // namespace
