// The lines the live region tells: each new story line once, no clock ticks, no typed
// command, nothing for lines that only moved.
#include "runtime/frontend/web/live_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend::web {
namespace {

constexpr int kColumns = 20;

rt::ScreenText screen_of(const std::vector<std::string>& rows) {
  rt::ScreenText s;
  s.columns = kColumns;
  s.rows = static_cast<int32_t>(rows.size());
  s.cells.resize(static_cast<size_t>(s.columns * s.rows));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < kColumns; ++c) {
      s.cells[r * kColumns + c].code = static_cast<uint8_t>(rows[r][c]);
      s.cells[r * kColumns + c].matched = true;
    }
  return s;
}

using Lines = std::vector<std::string>;
constexpr int64_t kStill = LiveText::kSettleMs;

TEST(LiveTextTest, NewLinesAreToldOnceWhenStill) {
  LiveText live;
  live.see(screen_of({"Long ago", "", "a world"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill - 1), Lines{});
  EXPECT_EQ(live.next_check_ms(kStill - 1), 1);
  EXPECT_EQ(live.take_new_lines(kStill), (Lines{"Long ago", "a world"}));
  EXPECT_EQ(live.take_new_lines(2 * kStill), Lines{});
  EXPECT_EQ(live.next_check_ms(2 * kStill), -1);
}

TEST(LiveTextTest, AClockThatKeepsTickingIsNeverTold) {
  LiveText live;
  int64_t now = 0;
  for (int tick = 0; tick < 40; ++tick, now += 33) {
    live.see(screen_of({"9:5" + std::to_string(tick % 10), "A street"}), now);
    for (const std::string& line : live.take_new_lines(now)) EXPECT_EQ(line, "A street");
  }
}

TEST(LiveTextTest, LinesThatScrolledAreNotToldAgain) {
  LiveText live;
  live.see(screen_of({"one", "two", "three"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill), (Lines{"one", "two", "three"}));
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
    live.typed(now);
    line += c;
    live.see(screen_of({"A street", line}), now + 20);
  }
  EXPECT_EQ(live.take_new_lines(now + 2 * kStill), Lines{});
  // The answer to it is told, though it came just after a key.
  live.typed(now + 2 * kStill);
  live.see(screen_of({"A dark street", ">"}), now + 2 * kStill + 30);
  EXPECT_EQ(live.take_new_lines(now + 4 * kStill), Lines{"A dark street"});
}

TEST(LiveTextTest, ARoomSeenAgainAfterAClearIsToldAgain) {
  LiveText live;
  live.see(screen_of({"A street"}), 0);
  EXPECT_EQ(live.take_new_lines(kStill), Lines{"A street"});
  live.see(screen_of({""}), 2 * kStill);
  EXPECT_EQ(live.take_new_lines(3 * kStill), Lines{});
  live.see(screen_of({"A street"}), 4 * kStill);
  EXPECT_EQ(live.take_new_lines(5 * kStill), Lines{"A street"});
}

}  // namespace
}  // namespace frontend::web
