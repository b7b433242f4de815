/*
 * Tests the check that runs before each script statement: how a pending error becomes a dialog,
 * how the answer lets the script go on or parks it, and how due timed and key events are
 * dispatched. In-process tests answer the box through BoxRecorder and read back what it was asked
 * to show. Death tests use report_boxes_on_stderr instead, so the parent can match the child's box
 * against stderr. The tests drive shared runtime flags directly: paused, exit_in_progress and
 * event_pending, and they read stop_requested and parked_threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "box_recorder.h"
#include "runtime/core/checkpoint.h"
#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/events.h"
#include "runtime/core/exit_sequence.h"
#include "runtime/core/key_signals.h"
#include "runtime/core/script_wake.h"

namespace {

using frame_test::BoxRecorder;
using frame_test::eventually;
using frame_test::report_boxes_on_stderr;
using host::MessageBoxAnswer;
using host::MessageBoxButtons;

class CheckpointTest : public ::testing::Test {
 protected:
  // Several tests start threads, and some leave them parked; the threadsafe style re-runs the test
  // binary for each death test instead of forking a process that already has threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CheckpointTest, DialogTextAndCaption) {
  struct Case {
    rt::ErrorCode code;
    uint32_t line;
    const char* text;
    const char* caption;
  };
  // Codes up to 299 get the Unhandled caption and a Continue? prompt, even when the message is
  // "Unprintable error". 300 and 313 get the Critical caption and no prompt. 314 falls back to
  // Unhandled. The line is printed unsigned across the whole 32-bit range, so 4294967295 appears
  // as is.
  const Case cases[] = {
      {3, 79, "Line:79\nRETURN without GOSUB\nContinue?", "Unhandled Error #3"},
      {15, 0, "Line:0\nUnprintable error\nContinue?", "Unhandled Error #15"},
      {299, 4294967295u, "Line:4294967295\nUnprintable error\nContinue?", "Unhandled Error #299"},
      {300, 1, "Line:1\nMemory region out of range", "Critical Error #300"},
      {313, 2, "Line:2\nSource and destination memory have been freed", "Critical Error #313"},
      {314, 2, "Line:2\nUnprintable error\nContinue?", "Unhandled Error #314"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::error_dialog_text(c.code, c.line), c.text) << c.code;
    EXPECT_EQ(rt::error_dialog_caption(c.code), c.caption) << c.code;
  }
}

TEST_F(CheckpointTest, YesClearsTheErrorAndTheScriptGoesOn) {
  BoxRecorder boxes(MessageBoxAnswer::Yes);
  rt::raise_error(5);
  // The Yes answer clears the error, yet error_line keeps 42, the statement that showed it.
  rt::statement_checkpoint(42);
  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Line:42\nIllegal function call\nContinue?");
  EXPECT_EQ(shown[0].caption, "Unhandled Error #5");
  EXPECT_EQ(shown[0].buttons, MessageBoxButtons::YesNo);
  EXPECT_EQ(rt::pending_error(), 0u);
  EXPECT_EQ(rt::error_line(), 42u);
  EXPECT_EQ(rt::event_pending.load(), 0u);
  EXPECT_EQ(rt::stop_requested.load(), 0u);
  // The next statement runs normally: a checkpoint with nothing pending shows nothing.
  rt::statement_checkpoint(43);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(CheckpointTest, TwoErrorsInOneStatementShowOnlyTheFirst) {
  BoxRecorder boxes(MessageBoxAnswer::Yes);
  rt::raise_error(9);
  // Error 13 comes second, so it is dropped and the caption still names #9.
  rt::raise_error(13);
  rt::statement_checkpoint(7);
  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Unhandled Error #9");
}

// No, and an OK answer to the Yes/No box, which counts as No: the stop is requested and
// the script parks without going on. Each answer runs in a process of its own.
class StopAnswerTest : public CheckpointTest, public ::testing::WithParamInterface<MessageBoxAnswer> {};

// The thread is detached because a parked script never returns and could not be joined. Bit 0 of
// parked_threads is the sign that it parked, and went_on staying false shows the checkpoint never
// came back.
TEST_P(StopAnswerTest, RequestsTheStopAndParksTheScript) {
  BoxRecorder boxes(GetParam());
  std::atomic<bool> went_on{false};
  std::thread script([&] {
    rt::raise_error(3);
    rt::statement_checkpoint(10);
    went_on = true;
  });
  script.detach();
  ASSERT_TRUE(eventually([] { return (rt::parked_threads.load() & 1u) != 0; }));
  EXPECT_EQ(rt::stop_requested.load(), 1u);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_FALSE(went_on.load());
}
INSTANTIATE_TEST_SUITE_P(NoOrOk, StopAnswerTest,
                         ::testing::Values(MessageBoxAnswer::No, MessageBoxAnswer::Ok),
                         [](const ::testing::TestParamInfo<MessageBoxAnswer>& info) {
                           return std::string(info.param == MessageBoxAnswer::No ? "No" : "Ok");
                         });

// The trailing _Exit(7) is reached only if the checkpoint returns, which would fail
// ExitedWithCode(0). In the pattern, "~" stands for the line feed and the brackets are escaped for
// the regex.
TEST_F(CheckpointTest, MemoryBlockErrorShowsOkOnlyAndEndsTheProcess) {
  EXPECT_EXIT(
      {
        report_boxes_on_stderr(MessageBoxAnswer::Ok);
        rt::raise_error(301);
        rt::statement_checkpoint(12);
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0),
      "BOX caption=\\[Critical Error #301\\] text=\\[Line:12~Invalid size\\] buttons=OK");
}

// The pause holds the checkpoint before any box is shown. Clearing paused releases it, and the Yes
// answer lets it return, so join does not hang.
TEST_F(CheckpointTest, PausedScriptWaitsBeforeShowingTheError) {
  BoxRecorder boxes(MessageBoxAnswer::Yes);
  rt::paused.store(1);
  rt::raise_error(5);
  std::atomic<bool> returned{false};
  std::thread script([&] {
    rt::statement_checkpoint(3);
    returned = true;
  });
  // event_pending is cleared on entry, so the thread is now held by the pause.
  ASSERT_TRUE(eventually([] { return rt::event_pending.load() == 0; }));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(returned.load());
  rt::paused.store(0);
  script.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

// Parking wins over the pending error: no box is shown and no stop is requested.
TEST_F(CheckpointTest, ExitInProgressParksEvenWithAnErrorPending) {
  BoxRecorder boxes(MessageBoxAnswer::Yes);
  rt::raise_error(5);
  rt::exit_in_progress.store(1);
  std::thread([] { rt::statement_checkpoint(1); }).detach();
  ASSERT_TRUE(eventually([] { return (rt::parked_threads.load() & 1u) != 0; }));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(rt::stop_requested.load(), 0u);
}

// The table is sized to 3 so index 2 exists. The entry at index 2 has handler 77, is switched on
// and is pending. The entry at index 1 differs only in being switched off, so only the switch
// decides whether it is dispatched.
TEST_F(CheckpointTest, DispatchRetiresDueTimedAndKeyEventsAndWakesSleepers) {
  rt::resize_timed_event_table(3);
  rt::TimedEvent* due = rt::timed_event(2);
  *due = rt::TimedEvent{1, 77, 0, 1, 1, 1.0, 5.0};
  rt::TimedEvent* off = rt::timed_event(1);
  *off = rt::TimedEvent{1, 78, 0, 0, 1, 1.0, 5.0};  // state off: left alone
  rt::KeyTrap* key = rt::key_event(4);
  key->handler = 9;
  key->state = 1;
  key->pending = 2;
  rt::KeyTrap* unhandled = rt::key_event(5);
  unhandled->state = 1;
  unhandled->pending = 1;  // no handler: left alone

  rt::statement_checkpoint(1);

  EXPECT_EQ(due->pending, 0);
  EXPECT_EQ(off->pending, 1);
  EXPECT_EQ(key->pending, 0);
  EXPECT_EQ(unhandled->pending, 1);
  // Dispatching the handled key event leaves key_press_signal at 1.
  EXPECT_EQ(rt::key_press_signal.load(), 1u);
}

TEST_F(CheckpointTest, NoDispatchWhileAnErrorIsPending) {
  BoxRecorder boxes(MessageBoxAnswer::Yes);
  rt::KeyTrap* key = rt::key_event(1);
  key->handler = 9;
  key->state = 1;
  key->pending = 1;
  rt::raise_error(5);
  // A pending error holds back every dispatch, even when dispatch_events is called directly.
  rt::dispatch_events();
  EXPECT_EQ(key->pending, 1);
  // After the Yes answer the checkpoint returns without dispatching either; the next
  // checkpoint does.
  rt::statement_checkpoint(1);
  EXPECT_EQ(key->pending, 1);
  rt::statement_checkpoint(2);
  EXPECT_EQ(key->pending, 0);
}

}  // namespace
