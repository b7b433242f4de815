// The Win32 backend: the message box hook, the Windows key state, the x87 control word
// of a thread Windows started, the arithmetic fault as an exception, and Windows paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

#include "runtime/host/host.h"

namespace {

constexpr unsigned short kPrecisionControlMask = 0x0300;
constexpr unsigned short kPrecisionDouble = 0x0200;  // Windows' default for x64 threads

unsigned short x87_control_word() {
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

void set_x87_control_word(unsigned short cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw)); }

bool keeps_two_to_the_minus_sixty() {
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  return one + tiny != one;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// (The suite is not named MessageBox: <windows.h> makes that a macro.)
TEST(HostMessageBox, AHookAnswersInsteadOfTheWindowsBox) {
  int calls = 0;
  host::set_message_box_hook([&](const std::string& text, const std::string& caption,
                                 host::MessageBoxButtons buttons) {
    ++calls;
    EXPECT_EQ(text, "Line:3\nOverflow\nContinue?");
    EXPECT_EQ(caption, "Unhandled Error #6");
    EXPECT_EQ(buttons, host::MessageBoxButtons::YesNo);
    return host::MessageBoxAnswer::Yes;
  });
  EXPECT_EQ(host::message_box("Line:3\nOverflow\nContinue?", "Unhandled Error #6",
                              host::MessageBoxButtons::YesNo),
            host::MessageBoxAnswer::Yes);
  EXPECT_EQ(calls, 1);
}

// A fresh process has no key held; a hook replaces the Windows key state until cleared.
TEST(HostKeyState, NoKeyHeldInAFreshProcessAndReplaceableByTests) {
  host::HostKeyState none = host::query_host_key_state();
  EXPECT_FALSE(none.left_shift_down || none.right_shift_down || none.left_ctrl_down ||
               none.right_ctrl_down || none.left_alt_down || none.right_alt_down ||
               none.scroll_lock_down);
  host::set_host_key_state_hook([] {
    host::HostKeyState s;
    s.caps_lock_on = true;
    s.left_alt_down = true;
    return s;
  });
  host::HostKeyState faked = host::query_host_key_state();
  EXPECT_TRUE(faked.caps_lock_on);
  EXPECT_TRUE(faked.left_alt_down);
  EXPECT_FALSE(faked.num_lock_on);
  host::set_host_key_state_hook(nullptr);
  EXPECT_FALSE(host::query_host_key_state().left_alt_down);
}

// A thread at the 53-bit mantissa Windows gives new x64 threads loses 2^-60 next to 1;
// after set_extended_precision the same thread keeps it.
TEST(HostFloatingPoint, ExtendedPrecisionOnAThreadStartedAtDoublePrecision) {
  static std::atomic<int> lost_before{-1}, kept_after{-1}, control_bits{-1};
  static std::atomic<bool> done{false};
  host::start_thread([] {
    set_x87_control_word(
        static_cast<unsigned short>((x87_control_word() & ~kPrecisionControlMask) | kPrecisionDouble));
    lost_before = keeps_two_to_the_minus_sixty() ? 0 : 1;
    host::set_extended_precision();
    kept_after = keeps_two_to_the_minus_sixty() ? 1 : 0;
    control_bits = x87_control_word() & kPrecisionControlMask;
    done = true;
  });
  for (int i = 0; i < 10000 && !done.load(); ++i) host::sleep_milliseconds(1);
  ASSERT_TRUE(done.load());
  EXPECT_EQ(lost_before.load(), 1);
  EXPECT_EQ(kept_after.load(), 1);
  EXPECT_EQ(control_bits.load(), kPrecisionControlMask);
}

// The fault is reported on a thread of its own; the faulting thread never goes on.
TEST(HostArithmeticFault, IntegerDivisionByZeroReachesTheReportAndNotTheNextStatement) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static DWORD faulting_thread = GetCurrentThreadId();
        host::install_arithmetic_fault_handler([] {
          std::fprintf(stderr, "reported on the faulting thread: %d\n",
                       GetCurrentThreadId() == faulting_thread ? 1 : 0);
          std::fflush(stderr);
          std::_Exit(0);
        });
        volatile int zero = 0;
        volatile int result = 10 / zero;
        std::fprintf(stderr, "went on with %d\n", result);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "reported on the faulting thread: 0");
}

TEST(HostPaths, ExecutablePathAndDirectoryChanges) {
  std::string exe = host::executable_path();
  ASSERT_GT(exe.size(), 3u);
  EXPECT_EQ(exe[1], ':') << exe;
  EXPECT_NE(lower(exe).find("\\host_win32_test.exe"), std::string::npos) << exe;

  std::string before = host::current_directory();
  EXPECT_FALSE(host::change_directory(""));
  EXPECT_FALSE(host::change_directory("Z:\\nonexistent\\marrowick\\folder"));
  EXPECT_EQ(host::current_directory(), before);
  std::string folder = exe.substr(0, exe.find_last_of('\\'));
  ASSERT_TRUE(host::change_directory(folder));
  EXPECT_EQ(lower(host::current_directory()), lower(folder));
  ASSERT_TRUE(host::change_directory("C:\\"));
  EXPECT_EQ(host::current_directory(), "C:\\");
}

}  // namespace
