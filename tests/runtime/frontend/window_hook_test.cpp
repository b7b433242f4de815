/*
 * Checks how rt::window_event_hook turns a window event, given as a kind and two numbers, into the
 * runtime's shared state. Kind 1 is a close request and sets bit zero of rt::close_requests. Kind
 * 2 carries a key code and a direction, 1 down and -1 up. Only Pause and Break get through, by way
 * of the keyboard model, and they reach rt::paused, rt::event_pending and rt::stop_requested.
 * Other kinds, codes and directions change none of these.
 */
#include <gtest/gtest.h>

#include "runtime/core/close_requests.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/keyboard.h"
#include "runtime/frontend/runtime_events.h"

namespace {

TEST(WindowEventHook, CloseRequestSetsBitZeroOnly) {
  rt::close_requests.store(2);
  rt::window_event_hook(1, 0, 0);
  // Bit 1 was already set, so adding bit zero gives 3: the hook ORs its bit in rather than storing
  // it.
  EXPECT_EQ(rt::close_requests.load(), 3u);
  EXPECT_EQ(rt::stop_requested.load(), 0u);
}

TEST(WindowEventHook, PauseGoesDownAndUpThroughTheKeyboard) {
  rt::window_event_hook(2, rt::kKeyPause, 1);
  EXPECT_NE(rt::key_is_down(rt::kKeyPause), 0);
  EXPECT_EQ(rt::paused.load() & 1u, 1u);
  EXPECT_EQ(rt::event_pending.load(), 1u);
  rt::window_event_hook(2, rt::kKeyPause, -1);
  EXPECT_EQ(rt::key_is_down(rt::kKeyPause), 0);
}

// The key goes down as Break with Ctrl held; Ctrl let go first makes its release look
// like Pause's. The release still ends Break, which must not stay held.
TEST(WindowEventHook, BreakReleasedAfterCtrlEndsBreakNotPause) {
  rt::window_event_hook(2, rt::kKeyBreak, 1);
  ASSERT_NE(rt::key_is_down(rt::kKeyBreak), 0);
  // The release comes under Pause's code. The hook must still end the held Break, or Break would
  // stay down for good.
  rt::window_event_hook(2, rt::kKeyPause, -1);
  EXPECT_EQ(rt::key_is_down(rt::kKeyBreak), 0);
  EXPECT_EQ(rt::key_is_down(rt::kKeyPause), 0);
  for (int32_t code : rt::held_keys()) EXPECT_NE(code, rt::kKeyBreak);
}

TEST(WindowEventHook, BreakWithoutProgramCloseHandlingRequestsTheStop) {
  rt::window_event_hook(2, rt::kKeyBreak, 1);
  EXPECT_EQ(rt::stop_requested.load(), 1u);
  rt::window_event_hook(2, rt::kKeyBreak, -1);
  EXPECT_EQ(rt::key_is_down(rt::kKeyBreak), 0);
}

TEST(WindowEventHook, OtherKindsCodesAndDirectionsAreIgnored) {
  struct Case { int32_t kind, a, b; };
  const Case cases[] = {{0, 0, 0},        {3, rt::kKeyPause, 1}, {-1, 0, 0},
                        {2, 'a', 1},      {2, 0x4800, 1},        {2, rt::kKeyPause, 0},
                        {2, rt::kKeyBreak, 2}};
  for (const Case& c : cases) rt::window_event_hook(c.kind, c.a, c.b);
  EXPECT_EQ(rt::close_requests.load(), 0u);
  EXPECT_EQ(rt::stop_requested.load(), 0u);
  EXPECT_EQ(rt::paused.load(), 0u);
  EXPECT_EQ(rt::key_is_down('a'), 0);
  EXPECT_EQ(rt::key_is_down(rt::kKeyPause), 0);
  EXPECT_EQ(rt::read_key_hit(), 0);
}

}  // namespace
