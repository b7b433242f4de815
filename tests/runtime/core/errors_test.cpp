/*
 * Tests how errors are recorded and reported. The first error raised is kept until it is cleared,
 * and any code of zero or less is recorded as an illegal function call. Messages come from a table
 * sorted by code, and codes missing from it read as "Unprintable error". Critical codes and
 * arithmetic faults show an OK-only box and end the process with 0. Those cases run as death tests
 * whose box hook prints to stderr, and their trailing _Exit(7) is reached only if control comes
 * back.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <cstdio>
#include <string>
#include <thread>

#include "box_recorder.h"
#include "runtime/core/arithmetic_fault.h"
#include "runtime/core/error_messages.h"
#include "runtime/core/errors.h"
#include "runtime/core/script_wake.h"

namespace {

using frame_test::report_boxes_on_stderr;
using host::MessageBoxAnswer;
using host::MessageBoxButtons;

class ErrorsTest : public ::testing::Test {
 protected:
  // The threadsafe style is needed because some death tests raise errors from threads they start.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// raise_error returns the code that is pending after the call, so a later raise returns the
// earlier 9. The first raise also sets event_pending so the checkpoint notices it.
TEST_F(ErrorsTest, FirstErrorWinsAndSetsEventPending) {
  EXPECT_EQ(rt::raise_error(9), 9u);
  EXPECT_EQ(rt::event_pending.load(), 1u);
  rt::event_pending.store(0);
  EXPECT_EQ(rt::raise_error(5), 9u);
  EXPECT_EQ(rt::pending_error(), 9u);
  EXPECT_TRUE(rt::error_pending());
  rt::clear_pending_error();
  EXPECT_FALSE(rt::error_pending());
  EXPECT_EQ(rt::raise_error(3), 3u);
}

TEST_F(ErrorsTest, ZeroAndNegativeCodesRecordIllegalFunctionCall) {
  // INT64_MIN is included along with the small negative values.
  for (int64_t code : {int64_t{0}, int64_t{-1}, int64_t{-70000}, INT64_MIN}) {
    rt::clear_pending_error();
    EXPECT_EQ(rt::raise_error(code), rt::kErrIllegalFunctionCall) << code;
  }
}

TEST_F(ErrorsTest, MessageTableHasEveryCodeInOrderAndGapsAreUnprintable) {
  // The 69 codes must rise strictly. The cases after the table check mix codes in the table with
  // codes that are not, such as 11, 15, 0 and 314, which all read as "Unprintable error".
  EXPECT_EQ(std::size(rt::kErrorMessages), 69u);
  uint32_t previous = 0;
  for (const rt::ErrorMessage& m : rt::kErrorMessages) {
    EXPECT_GT(m.code, previous);
    previous = m.code;
  }
  struct Case { rt::ErrorCode code; const char* message; };
  const Case cases[] = {
      {3, "RETURN without GOSUB"}, {9, "Subscript out of range"},
      {76, "Path not found"},      {262, "Function unavailable in NIMBARO"},
      {313, "Source and destination memory have been freed"},
      {11, "Unprintable error"},   {15, "Unprintable error"},
      {0, "Unprintable error"},    {314, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_STREQ(rt::error_message(c.code), c.message) << c.code;
}

// Each critical code shows its OK-only box and ends the process with 0 from the thread
// that raised it, without recording anything.
TEST_F(ErrorsTest, CriticalCodesShowTheirBoxAndExitWithZero) {
  struct Case { int64_t code; const char* expected; };
  // Codes 256 and 263 show a caption with no number, while the others carry one. The 263 pattern
  // stops before the buttons, so only the caption and text are matched.
  const Case cases[] = {
      {256, "caption=\\[Critical Error\\] text=\\[Out of stack space\\] buttons=OK"},
      {257, "caption=\\[Critical Error #1\\] text=\\[Out of memory\\] buttons=OK"},
      {512, "caption=\\[Critical Error #12\\] text=\\[Out of memory\\] buttons=OK"},
      {263, "caption=\\[Critical Error\\] text=\\[Paths/Filename illegal in NIMBARO\\]"},
  };
  for (const Case& c : cases) {
    // Each code runs in a child of its own, because the first critical code ends the process.
    EXPECT_EXIT(
        {
          report_boxes_on_stderr(MessageBoxAnswer::Ok);
          rt::raise_error(c.code);
          std::fprintf(stderr, "raise_error returned\n");
          std::_Exit(7);
        },
        ::testing::ExitedWithCode(0), c.expected)
        << c.code;
  }
}

TEST_F(ErrorsTest, CriticalCodeEndsTheProcessFromAnotherThread) {
  // The thread is joined, so the _Exit(7) after it would run if the raising thread ended without
  // taking the whole process down.
  EXPECT_EXIT(
      {
        report_boxes_on_stderr(MessageBoxAnswer::Ok);
        std::thread([] { rt::raise_error(508); }).join();
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "Critical Error #8");
}

TEST_F(ErrorsTest, ArithmeticFaultShowsDivisionByZeroAndExitsWithZero) {
  EXPECT_EXIT(
      {
        report_boxes_on_stderr(MessageBoxAnswer::Ok);
        host::install_arithmetic_fault_handler(rt::report_arithmetic_fault);
        std::raise(SIGFPE);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0),
      "caption=\\[Critical Error\\] text=\\[Division by zero\\] buttons=OK");
}

// The box and the exit happen on a thread of their own: nothing of that is safe inside
// a signal handler, and the faulting thread must never go on.
TEST_F(ErrorsTest, ArithmeticFaultIsReportedOutsideTheFaultingThread) {
  EXPECT_EXIT(
      {
        static std::thread::id faulting;
        faulting = std::this_thread::get_id();
        host::set_message_box_hook([](const std::string& text, const std::string&,
                                      MessageBoxButtons) {
          std::fprintf(stderr, "box=[%s] on_faulting_thread=%d\n", text.c_str(),
                       std::this_thread::get_id() == faulting ? 1 : 0);
          return MessageBoxAnswer::Ok;
        });
        host::install_arithmetic_fault_handler(rt::report_arithmetic_fault);
        std::raise(SIGFPE);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "box=\\[Division by zero\\] on_faulting_thread=0");
}

TEST_F(ErrorsTest, IntegerDivisionFaultIsCaughtLikeTheSignal) {
#if defined(__SANITIZE_ADDRESS__)
  // The test is skipped whenever __SANITIZE_ADDRESS__ is defined.
  GTEST_SKIP() << "the undefined-behaviour checker stops the division before the fault";
#endif
  EXPECT_EXIT(
      {
        report_boxes_on_stderr(MessageBoxAnswer::Ok);
        host::install_arithmetic_fault_handler(rt::report_arithmetic_fault);
        volatile int zero = 0;
        volatile int result = 10 / zero;
        (void)result;
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "Division by zero");
}

}  // namespace
