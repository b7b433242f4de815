// What the keys topic of the trace log tells of a key: taken, stored in the ring and read
// by the script; and a key the game lost, with why.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/display/key.h"
#include "runtime/display/key_text.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/trace.h"
#include "tests/support/keyboard_fixture.h"

namespace rt {
namespace {

class KeyboardTraceTest : public mw_test::KeyboardFixture {
 protected:
  void SetUp() override {
    KeyboardFixture::SetUp();
    host::start_trace(("keys,file=" + path_).c_str());
  }
  void TearDown() override {
    host::stop_trace();
    std::remove(path_.c_str());
  }
  std::string log() {
    host::stop_trace();
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void type(uint8_t character) {
    take_key_event(KeyEvent{character_key(character), true, 0});
    take_key_event(KeyEvent{character_key(character), false, 0});
  }
  // A file of this test's own: ctest runs the tests side by side, each in its process.
  std::string path_ = testing::TempDir() + "marrowick_keyboard_trace_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
};

TEST_F(KeyboardTraceTest, AKeyFromTheEventToTheScript) {
  take_key_event(KeyEvent{keys::kLeftShift, true, kModifierShift});
  take_key_event(KeyEvent{character_key('A'), true, kModifierShift});
  EXPECT_EQ(read_one(), "A");  // a character alone: its scan code stays in the ring entry
  const std::string text = log();
  for (const char* line : {"keyboard takes LeftShift down with Shift\n",
                           "keyboard takes 'A' down with Shift\n",
                           "keyboard ring gets 41 1E\n", "script reads 41 1E from the ring\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  }
}

TEST_F(KeyboardTraceTest, ALostKeySaysWhy) {
  for (int i = 0; i < 16; ++i) type('x');  // the ring holds 15
  take_key_event(KeyEvent{keys::kPause, true, 0});
  take_key_event(KeyEvent{character_key('q'), true, 0});
  const std::string text = log();
  for (const char* line : {"keyboard ring full: 78 2D not stored there\n",
                           "Pause: the script is held\n",
                           "'q' ends the pause and is not typed\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  }
}

// How the trace names keys, from each part of the key code space.
TEST(KeyText, NamesEachKindOfKey) {
  const struct {
    Key key;
    const char* text;
  } cases[] = {
      {character_key('q'), "'q'"},     {keys::kEnter, "Enter"},     {character_key(' '), "Space"},
      {character_key(200), "char 200"}, {function_key(1), "F1"},     {function_key(10), "F10"},
      {function_key(12), "F12"},       {keys::kUp, "Up"},           {keys::kDelete, "Delete"},
      {Key{0x3700}, "scan 0x37"},      {keys::kRightAlt, "RightAlt"}, {keys::kBreak, "Break"},
      {Key{kKeyInsertState}, "code 200012"},
  };
  for (const auto& c : cases) EXPECT_EQ(key_text(c.key), c.text);
  EXPECT_EQ(key_event_text(KeyEvent{function_key(2), false, kModifierCtrl | kModifierAlt}),
            "F2 up with Ctrl Alt");
  EXPECT_EQ(key_event_text(KeyEvent{keys::kPause, true, std::nullopt}), "Pause down mods ?");
}

}  // namespace
}  // namespace rt
