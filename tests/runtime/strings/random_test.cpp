// The random-number sequence.
#include "runtime/strings/random.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/errors.h"

namespace rt {
namespace {

// Each 24-bit state becomes a value in [0, 1) by dividing by 2^24; the default seed 0x50000, for
// example, gives 0.01953125.
constexpr float kTwoTo24 = 16777216.0f;

TEST(RandomNumber, AFreshRunStartsTheSameSequence) {
  // The first states after the default seed 0x50000.
  const uint32_t states[] = {0xB49EC3, 0x888E7A, 0x945B55, 0x4A20C4};
  for (uint32_t state : states) {
    // With a zero argument and false, each call still advances: it returns the next listed state
    // divided by 2^24.
    EXPECT_EQ(random_number(0, false), static_cast<float>(state) / kTwoTo24);
  }
}

TEST(RandomNumber, FirstValueOfAFreshRun) {
  EXPECT_NEAR(random_number(1.0f, true), 0.7055475f, 1e-7f);
  // 11837123 is 0xB49EC3, the first state after the default seed, and 0xB49EC3 / 2^24 gives the
  // 0.7055475 above.
  EXPECT_EQ(random_seed_value(), 11837123u);
}

TEST(RandomNumber, ZeroRepeatsTheLastValueWithoutAdvancing) {
  EXPECT_EQ(random_number(0.0f, true), 0.01953125f);  // a fresh run: 0x50000 / 2^24
  const float first = random_number(5.0f, true);
  EXPECT_EQ(random_number(0.0f, true), first);
  EXPECT_EQ(random_number(-0.0f, true), first);
  EXPECT_EQ(random_seed_value(), 0xB49EC3u);
}

TEST(RandomNumber, NegativeArgumentsRestartASequenceOfTheirOwn) {
  const float from_minus_one = random_number(-1.0f, true);
  // -1.0 has the bit pattern 0xBF800000: state 0x8000BF, advanced once.
  EXPECT_EQ(from_minus_one, static_cast<float>(0x395886) / kTwoTo24);
  const float next = random_number(1.0f, true);
  random_number(1.0f, true);
  random_number(-0.5f, true);
  // The same negative argument reseeds identically, so both its value and the one drawn after it
  // repeat.
  EXPECT_EQ(random_number(-1.0f, true), from_minus_one);
  EXPECT_EQ(random_number(1.0f, true), next);
  EXPECT_NE(random_number(-0.5f, true), from_minus_one);
}

TEST(RandomNumber, EveryValueLiesInTheUnitInterval) {
  // 5000 draws check that no state maps to 1.0 or to a negative value.
  for (int i = 0; i < 5000; ++i) {
    const float v = random_number(1.0f, true);
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

}  // namespace
}  // namespace rt
