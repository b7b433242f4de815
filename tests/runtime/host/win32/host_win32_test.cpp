// The Win32 backend: the message box hook, the Windows key state, the x87 control word
// of a thread Windows started, the arithmetic fault as an exception (the script thread's
// alone), and Windows paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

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

// 10 / 0 as the two-byte `idiv ecx`, which the handler below knows how to step over.
constexpr unsigned char kIdivEcx[] = {0xF7, 0xF9};
constexpr int kStepOverResult = 4242;

int divide_ten_by_zero_in_ecx() {
  int result;
  __asm__ __volatile__(
      "movl $10, %%eax\n\t"
      "cltd\n\t"
      "xorl %%ecx, %%ecx\n\t"
      "idivl %%ecx\n\t"
      : "=a"(result)
      :
      : "ecx", "edx", "cc");
  return result;
}

// 1.0 / 0.0 with the SSE zero-divide exception unmasked: a fault instead of infinity.
// One block of assembly, so the division cannot move out from between the two control
// word writes.
double divide_one_by_zero_unmasked() {
  const unsigned int saved = _mm_getcsr();
  const unsigned int unmasked = saved & ~_MM_MASK_DIV_ZERO;
  double value = 1.0;
  const double zero = 0.0;
  __asm__ __volatile__(
      "ldmxcsr %2\n\t"
      "divsd %3, %0\n\t"
      "ldmxcsr %1"
      : "+x"(value)
      : "m"(saved), "m"(unmasked), "x"(zero));
  return value;
}

bool is_floating_point_fault(DWORD code) {
  return code == EXCEPTION_FLT_DIVIDE_BY_ZERO || code == EXCEPTION_FLT_INVALID_OPERATION ||
         code == STATUS_FLOAT_MULTIPLE_TRAPS;
}

// What a library does that deals with its own faults: the integer division is stepped
// over with a result of its choosing, the floating-point one is masked and run again.
std::atomic<int> g_library_faults{0};

LONG CALLBACK library_fault_handler(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  ++g_library_faults;
  CONTEXT* context = info->ContextRecord;
  if (code == EXCEPTION_INT_DIVIDE_BY_ZERO &&
      std::memcmp(reinterpret_cast<const void*>(context->Rip), kIdivEcx, sizeof kIdivEcx) == 0) {
    context->Rip += sizeof kIdivEcx;
    context->Rax = kStepOverResult;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (is_floating_point_fault(code)) {
    context->MxCsr = (context->MxCsr | _MM_MASK_DIV_ZERO) & ~_MM_EXCEPT_MASK;
    context->FltSave.MxCsr = context->MxCsr;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

void other_thread_divides_integers() {
  const int quotient = divide_ten_by_zero_in_ecx();
  std::fprintf(stderr, "other thread went on with %d after %d fault\n", quotient,
               g_library_faults.load());
}

void other_thread_divides_floating_point() {
  const bool infinite = std::isinf(divide_one_by_zero_unmasked());
  std::fprintf(stderr, "other thread went on with %s after %d fault\n",
               infinite ? "infinity" : "a number", g_library_faults.load());
}

// The runtime's handler sees every thread's faults first. Those of another thread,
// which a library there handles itself, go on as the library decides; the integer
// division of the thread that installed the handler (the script's) is still reported.
TEST(HostArithmeticFault, FaultsOfOtherThreadsAreLeftToTheirOwnHandlers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    void (*other_thread)();
    const char* shows;
  };
  const Case cases[] = {
      {other_thread_divides_floating_point, "other thread went on with infinity after 1 fault\nreported\n"},
      {other_thread_divides_integers, "other thread went on with 4242 after 1 fault\nreported\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          host::install_arithmetic_fault_handler([] {
            std::fprintf(stderr, "reported\n");
            std::fflush(stderr);
            std::_Exit(0);
          });
          AddVectoredExceptionHandler(0, library_fault_handler);  // after the runtime's
          std::thread(c.other_thread).join();
          volatile int zero = 0;
          volatile int result = 10 / zero;
          std::fprintf(stderr, "went on with %d\n", result);
          std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), c.shows);
  }
}

TEST(HostPaths, ExecutablePathAndDirectoryChanges) {
  std::string exe = host::executable_path();
  ASSERT_GT(exe.size(), 3u);
  EXPECT_EQ(exe[1], ':') << exe;
  EXPECT_NE(lower(exe).find("\\host_tests.exe"), std::string::npos) << exe;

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
