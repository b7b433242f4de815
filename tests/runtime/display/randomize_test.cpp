// Seeding the random-number generator from a value and from a typed line.
#include "runtime/display/randomize.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/low_memory.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/host.h"
#include "runtime/screen/image.h"
#include "runtime/screen/screen_state.h"
#include "runtime/strings/random.h"
#include "runtime/strings/string_storage.h"

namespace rt {
namespace {

TEST(Randomize, SeedingFromAValueReplacesTheMiddleBitsOnly) {
  random_number(1.0f, true);  // state 0xB49EC3: low byte 0xC3
  randomize(0.0, 1);
  EXPECT_EQ(random_seed_value(), 0xC3u);
  // 1.0 has the upper word 0x3FF00000, folded to 0x3FF0.
  randomize(1.0, 1);
  EXPECT_EQ(random_seed_value(), 0x3FF0C3u);
  // The fold mixes both halves of the upper word.
  randomize(-2.5, 1);  // upper word 0xC0040000
  EXPECT_EQ(random_seed_value(), ((0xC004u ^ 0x0000u) << 8) | 0xC3u);
  randomize(1e300, 1);  // upper word 0x7E37E43C
  EXPECT_EQ(random_seed_value(), ((0x7E37u ^ 0xE43Cu) << 8) | 0xC3u);
}

TEST(Randomize, TheRestartFormTakesTheLowByteOfTheInitialSeed) {
  random_number(1.0f, true);
  randomize(0.0, 3);
  EXPECT_EQ(random_seed_value(), 0u);  // 0x50000 has a zero low byte
  randomize(1.0, 3);
  EXPECT_EQ(random_seed_value(), 0x3FF000u);
}

TEST(Randomize, TheSameSeedAfterTheSameHistoryRepeatsTheSequence) {
  randomize(42.0, 1);
  const float a = random_number(1.0f, true);
  const float b = random_number(1.0f, true);
  randomize(42.0, 3);  // the low byte came from the initial seed both times
  EXPECT_EQ(random_number(1.0f, true), a);
  EXPECT_EQ(random_number(1.0f, true), b);
}

TEST(RandomErrors, NothingChangesWhileAnErrorIsPending) {
  random_number(1.0f, true);
  const uint32_t before = random_seed_value();
  raise_error(kErrIllegalFunctionCall);
  EXPECT_EQ(random_number(1.0f, true), 0.0f);
  EXPECT_EQ(random_number(-3.0f, true), 0.0f);
  randomize(7.0, 1);
  randomize(7.0, 3);
  randomize(7.0, 0);  // would otherwise wait for a typed seed
  EXPECT_EQ(random_seed_value(), before);
  clear_pending_error();
}

TEST(SeedLineParse, AcceptsWholeNumbersInSixteenBitsOnly) {
  struct Case {
    const char* text;
    std::optional<int16_t> value;
  };
  const Case cases[] = {
      {"0", 0},          {"12", 12},        {"-1", -1},        {"+5", 5},
      {"  77  ", 77},    {"32767", 32767},  {"-32768", -32768}, {"32768", std::nullopt},
      {"-32769", std::nullopt}, {"99999999999", std::nullopt}, {"", std::nullopt},
      {"   ", std::nullopt},    {"-", std::nullopt},   {"+", std::nullopt},
      {"++1", std::nullopt},    {"+-1", std::nullopt}, {"1.5", std::nullopt},
      {"12a", std::nullopt},    {"a12", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_seed_line(c.text), c.value) << '"' << c.text << '"';
  }
}

// The typed form reads keys already waiting in the keyboard ring and echoes on the
// first text screen.
class TypedSeed : public ::testing::Test {
 protected:
  void SetUp() override {
    initialise_low_memory();
    initialise_string_storage();
    initialise_screen();
    // Start-up reads the host's key state: a Shift held on the desktop would shift the
    // typed characters.
    host::set_host_key_state_hook([] { return host::HostKeyState{}; });
    initialise_keyboard();
  }

  static void type(const std::string& keys) {
    for (char c : keys) {
      take_key_event(KeyEvent{character_key(static_cast<uint8_t>(c)), true, 0u});
      take_key_event(KeyEvent{character_key(static_cast<uint8_t>(c)), false, 0u});
    }
  }

  // The characters of a text row of the screen, trailing spaces removed.
  static std::string screen_row(int row) {
    const Image* screen = destination();
    std::string text;
    for (int column = 0; column < screen->width; ++column) {
      text.push_back(static_cast<char>(screen->pixels[((row - 1) * screen->width + column) * 2]));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(TypedSeed, ATypedNumberSeedsTheMiddleBitsWithoutFolding) {
  random_number(1.0f, true);  // low byte 0xC3
  type("-1\r");
  randomize(0.0, 2);
  EXPECT_EQ(random_seed_value(), 0xFFFFC3u);
  EXPECT_EQ(screen_row(1), "Random-number seed (-32768 to 32767)? -1");
  EXPECT_EQ(destination()->cursor_y, 2);
}

TEST_F(TypedSeed, BackspaceTakesTheLastCharacterBackOnScreenToo) {
  type("19\b2\r");
  randomize(0.0, 0);
  EXPECT_EQ(random_seed_value(), 12u << 8);
  EXPECT_EQ(screen_row(1), "Random-number seed (-32768 to 32767)? 12");
}

TEST_F(TypedSeed, AnythingButANumberInRangeIsAskedForAgain) {
  type("abc\r40000\r\r12\r");
  randomize(0.0, 5);
  EXPECT_EQ(random_seed_value(), 12u << 8);
  EXPECT_EQ(screen_row(1), "Random-number seed (-32768 to 32767)? abc");
  EXPECT_EQ(screen_row(2), "Random-number seed (-32768 to 32767)? 40000");
  EXPECT_EQ(screen_row(3), "Random-number seed (-32768 to 32767)?");
  EXPECT_EQ(screen_row(4), "Random-number seed (-32768 to 32767)? 12");
  EXPECT_FALSE(error_pending());
}

TEST_F(TypedSeed, ExtendedKeysAndControlCharactersAreNotTyped) {
  key_pressed(0x3B00);  // F1
  type("\t7\x1b\r");
  randomize(0.0, 2);
  EXPECT_EQ(random_seed_value(), 7u << 8);
}

TEST_F(TypedSeed, AnAbandonedInputLeavesTheSeedAlone) {
  type("123");  // no Enter yet
  exit_in_progress.store(1);
  randomize(0.0, 2);
  EXPECT_EQ(random_seed_value(), 0x50000u);
  EXPECT_EQ(random_number(0.0f, true), 0.01953125f);
}

}  // namespace
}  // namespace rt
