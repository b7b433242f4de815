// The lines the live region tells: each new story line once, no clock ticks, no typed
// command, nothing for lines that only moved.
#include "runtime/frontend/web/live_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_rows.h"

namespace frontend::web {
namespace {

// Every test screen is 20 columns wide, and rows shorter than that are padded.
constexpr int kColumns = 20;

rt::ScreenText screen_of(const std::vector<std::string>& rows) {
  return mw_test::screen_of_rows(rows, kColumns);
}

using Lines = std::vector<std::string>;
// The settle time is how long a screen must stand unchanged before its new lines are told.
constexpr int64_t kStill = LiveText::kSettleMs;

TEST(LiveTextTest, NewLinesAreToldOnceWhenStill) {
  LiveText live;
  live.see(screen_of({"Long ago", "", "a world"}), 0);
  // One millisecond short of settling, nothing is told yet, and next_check_ms asks to be called
  // again 1 ms later.
  EXPECT_EQ(live.take_new_lines(kStill - 1), Lines{});
  EXPECT_EQ(live.next_check_ms(kStill - 1), 1);
  // Blank rows are never told. After this, nothing is pending, which next_check_ms reports as -1.
  EXPECT_EQ(live.take_new_lines(kStill), (Lines{"Long ago", "a world"}));
  EXPECT_EQ(live.take_new_lines(2 * kStill), Lines{});
  EXPECT_EQ(live.next_check_ms(2 * kStill), -1);
}

TEST(LiveTextTest, AClockThatKeepsTickingIsNeverTold) {
  LiveText live;
  int64_t now = 0;
  for (int tick = 0; tick < 40; ++tick, now += 33) {
    // The clock row changes every 33 ms, far inside the settle time, so it never settles and never
    // gets told; only the street line may appear.
    live.see(screen_of({"9:5" + std::to_string(tick % 10), "A street"}), now);
    for (const std::string& line : live.take_new_lines(now)) EXPECT_EQ(line, "A street");
  }
}

TEST(LiveTextTest, LinesThatScrolledAreNotToldAgain) {
  LiveText live;
  live.see(screen_of({"one", "two", "three"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill), (Lines{"one", "two", "three"}));
  // After a one-line scroll, "two" and "three" are only moved, so only "four" is new.
  live.see(screen_of({"two", "three", "four"}), kStill + 10);
  EXPECT_EQ(live.take_new_lines(2 * kStill + 10), Lines{"four"});
}

TEST(LiveTextTest, TheTypedCommandIsNotReadBack) {
  LiveText live;
  live.see(screen_of({"A street", ">"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill), Lines{"A street"});
  int64_t now = kStill;
  std::string line = ">";
  for (char c : std::string("LOOK")) {
    now += 100;
    // typed marks a keystroke, so the prompt row growing with each key is taken as the player's
    // own echo and is not told.
    live.typed(now);
    line += c;
    live.see(screen_of({"A street", line}), now + 20);
  }
  EXPECT_EQ(live.take_new_lines(now + 2 * kStill), Lines{});
  // The answer to it is told, though it came just after a key.
  live.typed(now + 2 * kStill);
  // The answer arrives 30 ms after a key, yet it is still told once it settles, because it is a
  // new story line rather than the typed prompt.
  live.see(screen_of({"A dark street", ">"}), now + 2 * kStill + 30);
  EXPECT_EQ(live.take_new_lines(now + 4 * kStill), Lines{"A dark street"});
}

TEST(LiveTextTest, ARoomSeenAgainAfterAClearIsToldAgain) {
  LiveText live;
  live.see(screen_of({"A street"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill), Lines{"A street"});
  // A cleared screen makes the seen lines forgotten, so the same room drawn again is new.
  live.see(screen_of({""}), 2 * kStill);
  EXPECT_EQ(live.take_new_lines(3 * kStill), Lines{});
  live.see(screen_of({"A street"}), 4 * kStill);
  EXPECT_EQ(live.take_new_lines(5 * kStill), Lines{"A street"});
}

// The screen of a turn: a clock, a title, the compass, a room and the prompt.
std::vector<std::string> turn(const std::string& clock, bool north, bool east, const std::string& room,
                              const std::string& answer = "") {
  // The clock row is first and never told. Row 3 shows N when north is open, and the E on row 4
  // marks east; the expected lines give these as one "Exits:" line, or "No exits.".
  return {clock, "Marrowick", north ? "        N" : "",
          std::string("*---*   +") + (east ? " E" : "  ") + " *---*", "", "Type HELP.", room, answer, ">"};
}

TEST(LiveTextTest, WhatEachScreenChangeTells) {
  struct Step {
    std::vector<std::string> screen;
    Lines told;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<std::string> help = {"", "SOME COMMANDS", "HELP - THIS SCREEN", "", "",
                                         "PRESS ANY KEY...", ""};
  // A repeated screen after a change tells nothing. A room change tells its exits again even when
  // they match, and leaving help tells nothing new; help's own lines are told without its blanks.
  const Case cases[] = {
      {"a turn: the story and its exits, never the clock",
       {{turn("9:59.912", true, true, "A lane."), {"Marrowick", "Exits: north, east.", "Type HELP.", "A lane."}}}},
      {"a stopped clock is no line either",
       {{turn("9:59.912", false, false, "A lane."), {"Marrowick", "No exits.", "Type HELP.", "A lane."}},
        {turn("9:32.403", false, false, "A lane.", "You give up."), {"You give up."}}}},
      {"a move: the new room and its exits, once",
       {{turn("9:59", false, true, "A lane."), {"Marrowick", "Exits: east.", "Type HELP.", "A lane."}},
        {turn("9:58", true, false, "A yard."), {"Exits: north.", "A yard."}},
        {turn("9:57", true, false, "A yard."), {}}}},
      {"a move to a room with the same exits still tells them",
       {{turn("9:59", true, false, "A lane."), {"Marrowick", "Exits: north.", "Type HELP.", "A lane."}},
        {turn("9:58", true, false, "A yard."), {"Exits: north.", "A yard."}}}},
      {"help and back: only what changed",
       {{turn("9:59", true, true, "A lane."), {"Marrowick", "Exits: north, east.", "Type HELP.", "A lane."}},
        {help, {"SOME COMMANDS", "HELP - THIS SCREEN", "PRESS ANY KEY..."}},
        {turn("9:50", true, true, "A lane."), {}},
        {turn("9:49", true, true, "A lane.", "It is empty."), {"It is empty."}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveText live;
    int64_t now = 0;
    for (const Step& step : c.steps) {
      live.see(screen_of(step.screen), now);
      // Each step's screen gets a full settle time before its lines are taken, then another before
      // the next screen, so no step's changes overlap the next one's.
      now += kStill;
      EXPECT_EQ(live.take_new_lines(now), step.told);
      now += kStill;
    }
  }
}

// A key while the game waits for one: what it showed counts as seen and is told, however
// briefly it stood; a key the game was not waiting for changes nothing.
TEST(LiveTextTest, AKeyTheGameWaitedForTellsWhatItShowed) {
  LiveText live;
  live.see(screen_of({"Long ago", "a world"}), 0);
  // key_pressed(false) is a key the game was not waiting for. The screen cleared 50 ms later,
  // before settling, so the earlier lines are never told.
  live.key_pressed(false);
  live.see(screen_of({"", ""}), 50);
  EXPECT_EQ(live.take_new_lines(50 + kStill), Lines{});

  live.see(screen_of({"Long ago", "a world"}), 1000);
  live.key_pressed(true);
  live.see(screen_of({"Turn one", ""}), 1100);
  // key_pressed(true) counts the screen shown at that moment as seen, so its lines are told at
  // 1100 even though they stood only 100 ms.
  EXPECT_EQ(live.take_new_lines(1100), (Lines{"Long ago", "a world"}));
  // The screen drawn after the key still has to settle before it is told.
  EXPECT_EQ(live.take_new_lines(1100 + kStill), Lines{"Turn one"});
}

}  // namespace
}  // namespace frontend::web
