// What the keys topic of the trace log tells of a key: taken, stored in the ring and read
// by the script; and a key the game lost, with why.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/display/key.h"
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
  for (const char* line : {"keyboard ring full (15 entries): 78 2D dropped\n",
                           "Pause: the script is held\n",
                           "'q' ends the pause and is not typed\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  }
}

}  // namespace
}  // namespace rt
