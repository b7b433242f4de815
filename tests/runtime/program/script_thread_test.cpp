#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/headless_runtime.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned short kPrecisionControlMask = 0x0300;
constexpr unsigned short kPrecisionDouble = 0x0200;

unsigned short x87_control_word() {
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

std::atomic<int> g_keeps_tiny{-1};
std::atomic<int> g_precision_bits{-1};

void measuring_script() {
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  g_precision_bits = x87_control_word() & kPrecisionControlMask;
  g_keeps_tiny = one + tiny != one ? 1 : 0;
}

// Windows starts every x64 thread with a 53-bit mantissa; on Linux a new thread takes its
// creator's setting, so the test starts the runtime from a thread at 53 bits to put the
// script thread in the same place on both.
TEST(ScriptThread, ComputesWithThe64BitMantissaWhateverItStartedWith) {
  unsigned short cw = static_cast<unsigned short>((x87_control_word() & ~kPrecisionControlMask) |
                                                  kPrecisionDouble);
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  ASSERT_EQ(one + tiny, one) << "the starting thread should have lost 2^-60";

  mw_test::start_headless_runtime(measuring_script);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_keeps_tiny.load() < 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(g_keeps_tiny.load(), 1);
  EXPECT_EQ(g_precision_bits.load(), kPrecisionControlMask);
}
#endif

}  // namespace
