// The Linux backend: the fallbacks without a display, the x87 control word through
// <fpu_control.h>, and POSIX paths.
#include <gtest/gtest.h>
#include <fpu_control.h>

#include <string>

#include "runtime/host/host.h"
#include "tests/support/test_environment.h"

namespace {

// Every test in this file runs in its own process, so the environment can be changed.
void without_display() { test_env::unset_variable("DISPLAY"); }

TEST(MessageBox, WithoutADisplayWritesToStderrAndAnswersNoOrOk) {
  without_display();
  testing::internal::CaptureStderr();
  // With DISPLAY unset, a YesNo box answers No and an Ok box answers Ok, without waiting for
  // anyone.
  EXPECT_EQ(host::message_box("Line:3\nOverflow\nContinue?", "Unhandled Error #6",
                              host::MessageBoxButtons::YesNo),
            host::MessageBoxAnswer::No);
  EXPECT_EQ(host::message_box("Out of memory", "Critical Error #2", host::MessageBoxButtons::Ok),
            host::MessageBoxAnswer::Ok);
  std::string err = testing::internal::GetCapturedStderr();
  // Each box goes to stderr as its caption in square brackets on a line of its own, followed by
  // the text and a line feed.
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
  // Setting nullptr must remove the hook installed just above. Had it stayed, the answer would be
  // Yes and nothing would reach stderr.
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
  // The hook would have reported Num Lock on and right Ctrl down. Once it is cleared, the answer
  // must be the all-clear state that applies without a display.
  host::set_host_key_state_hook(nullptr);
  EXPECT_TRUE(all_clear(host::query_host_key_state()));
}

#if defined(__i386__) || defined(__x86_64__)
TEST(HostFloatingPoint, ExtendedPrecisionSetsThe64BitMantissa) {
  fpu_control_t cw;
  _FPU_GETCW(cw);
  // Clearing the _FPU_EXTENDED bits and setting _FPU_DOUBLE leaves the precision-control field at
  // 53 bits. The check below can then pass only if set_extended_precision raises it.
  cw = (cw & ~_FPU_EXTENDED) | _FPU_DOUBLE;
  _FPU_SETCW(cw);
  host::set_extended_precision();
  _FPU_GETCW(cw);
  EXPECT_EQ(cw & _FPU_EXTENDED, _FPU_EXTENDED);
  // 1 + 2^-60 survives only with a 64-bit mantissa.
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  // With a 53-bit mantissa, 2^-60 is less than half a unit in the last place of 1, so the sum
  // would round back to 1. volatile makes the addition happen at run time, under the control word
  // just set.
  EXPECT_NE(one + tiny, one);
}
#endif

TEST(HostPaths, ExecutablePathAndDirectoryChanges) {
  std::string exe = host::executable_path();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  // The test binary is named host_tests, and its path must be absolute.
  EXPECT_NE(exe.find("/host_tests"), std::string::npos);

  std::string before = host::current_directory();
  // An empty path and a missing directory both fail, and the working directory stays where it was.
  EXPECT_FALSE(host::change_directory(""));
  EXPECT_FALSE(host::change_directory("/nonexistent/marrowick/folder"));
  EXPECT_EQ(host::current_directory(), before);
  ASSERT_TRUE(host::change_directory("/"));
  EXPECT_EQ(host::current_directory(), "/");
}

}  // namespace
