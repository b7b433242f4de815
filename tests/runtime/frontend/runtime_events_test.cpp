// The runtime's side of a front end's events: focus changes and a lost display.
#include "runtime/frontend/runtime_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <tuple>

#include "runtime/core/close_requests.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/low_memory.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/fatal.h"
#include "runtime/host/trace.h"
#include "tests/support/keyboard_fixture.h"

namespace rt {
namespace {

class FocusTest : public mw_test::KeyboardFixture {
 protected:
  static bool held(int32_t code) {
    const std::vector<int32_t> keys = held_keys();
    return std::find(keys.begin(), keys.end(), code) != keys.end();
  }
};

// Alt went down in the game, the keys went elsewhere, Alt came up there: Return must
// still end a command, not be swallowed as Alt+Return.
TEST_F(FocusTest, AModifierReleasedElsewhereDoesNotStayHeld) {
  key_pressed(kKeyLeftAlt);
  focus_lost();
  focus_gained(host::HostKeyState{});
  // A source that cannot report the modifiers: only the focus events put Alt right.
  take_key_event(KeyEvent{keys::kEnter, true, std::nullopt});
  take_key_event(KeyEvent{keys::kEnter, false, std::nullopt});
  EXPECT_EQ(read_one(), "\r");
  EXPECT_EQ(key_is_down(kKeyLeftAlt), 0);
}

TEST_F(FocusTest, LosingTheKeysReleasesEveryHeldKeyButKeepsTheLocks) {
  key_pressed(kKeyCapsLockState);
  key_pressed(kKeyLeftShift);
  take_key_event(KeyEvent{character_key('A'), true, kModifierShift});
  take_key_event(KeyEvent{keys::kUp, true, kModifierShift});
  ASSERT_TRUE(held(kKeyLeftShift));
  const std::vector<int32_t> before = held_keys();
  focus_lost();
  for (int32_t code : held_keys()) {
    EXPECT_TRUE(code == kKeyCapsLockState) << "still held: " << code;
  }
  EXPECT_TRUE(held(kKeyCapsLockState));
  // Each release reached the key-hit queue as the model's own releases do.
  std::vector<int32_t> hits;
  for (int32_t c = read_key_hit(); c != 0; c = read_key_hit()) hits.push_back(c);
  int32_t released = 0;
  for (int32_t code : before) {
    if (code == kKeyCapsLockState) continue;
    ++released;
    EXPECT_NE(std::find(hits.begin(), hits.end(), -code), hits.end()) << "no release of " << code;
  }
  EXPECT_EQ(released, 3);
}

// The trace names the keys the host still held when the keys came back.
TEST_F(FocusTest, GettingTheKeysBackTracesWhatTheHostHolds) {
  host::start_trace("events");
  testing::internal::CaptureStderr();
  host::HostKeyState host_keys;
  host_keys.left_alt_down = true;
  host_keys.scroll_lock_down = true;
  focus_gained(host_keys);
  host::stop_trace();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("events focus gained, held: LeftAlt ScrollLock \n"), std::string::npos) << err;
}

// Getting the keys back without losing them first (a lost focus-out): what the host no
// longer holds is let go of, what it still holds stays.
TEST_F(FocusTest, GettingTheKeysBackReleasesOnlyWhatTheHostNoLongerHolds) {
  key_pressed(kKeyLeftCtrl);
  key_pressed(kKeyRightShift);
  host::HostKeyState host_keys;
  host_keys.right_shift_down = true;
  focus_gained(host_keys);
  EXPECT_EQ(key_is_down(kKeyLeftCtrl), 0);
  EXPECT_NE(key_is_down(kKeyRightShift), 0);
}

// Alt+Tab back into the window with Alt still down: the model holds Alt again, as the
// keyboard does, and lets go of it when its release comes. Held again, not pressed: a
// pause goes on, and Scroll Lock (a toggle) is not pressed at all.
TEST_F(FocusTest, GettingTheKeysBackHoldsWhatTheHostHoldsWithoutAPress) {
  key_pressed(kKeyPause);
  ASSERT_EQ(paused.load(), 1);
  for (int32_t c = read_key_hit(); c != 0; c = read_key_hit()) {
  }
  host::HostKeyState host_keys;
  host_keys.left_alt_down = true;
  host_keys.right_ctrl_down = true;
  host_keys.scroll_lock_down = true;
  focus_gained(host_keys);
  EXPECT_NE(key_is_down(kKeyLeftAlt), 0);
  EXPECT_NE(key_is_down(kKeyRightCtrl), 0);
  EXPECT_EQ(key_is_down(kKeyScrollLock), 0);
  EXPECT_EQ(key_is_down(kKeyScrollLockState), 0);
  EXPECT_EQ(paused.load(), 1);
  EXPECT_EQ(stop_requested.load(), 0);
  EXPECT_EQ(read_key_hit(), 0);
  EXPECT_EQ(low_memory_read_u8(kShiftFlags1) & 0x0C, 0x0C);  // Ctrl and Alt
  take_key_event(KeyEvent{keys::kLeftAlt, false, kModifierAlt | kModifierCtrl});
  EXPECT_EQ(key_is_down(kKeyLeftAlt), 0);
}

// The integer protocol's Pause and Break reach the model as key events; anything else
// it carries changes nothing.
TEST_F(FocusTest, TheHooksPauseAndBreakAreKeysAndOtherNumbersAreIgnored) {
  window_event_hook(2, kKeyPause, 1);
  EXPECT_NE(key_is_down(kKeyPause), 0);
  window_event_hook(2, kKeyPause, -1);
  EXPECT_EQ(key_is_down(kKeyPause), 0);
  for (const auto& [kind, a, b] :
       {std::tuple{2, int32_t{'a'}, 1}, std::tuple{2, kKeyPause, 0}, std::tuple{2, kKeyBreak, 7},
        std::tuple{9, kKeyPause, 1}, std::tuple{-1, 0, 0}}) {
    window_event_hook(kind, a, b);
  }
  EXPECT_EQ(held_keys(), std::vector<int32_t>{});
}

TEST(DisplayGone, SaysSoOnStderrAndEndsWithANonZeroCode) {
  EXPECT_EXIT(display_gone("the connection to the X display was lost"),
              ::testing::ExitedWithCode(host::kFailureExitCode),
              "marrowick: the connection to the X display was lost; the game ends.");
}

// Two threads that see the loss at once: one message, one end.
TEST(DisplayGone, EndsTheProcessOnceWhenSeveralThreadsSeeIt) {
  EXPECT_EXIT(
      {
        std::thread other([] { display_gone("seen by another thread"); });
        other.detach();
        display_gone("seen by this thread");
      },
      ::testing::ExitedWithCode(host::kFailureExitCode), "the game ends.\n$");
}

}  // namespace
}  // namespace rt
