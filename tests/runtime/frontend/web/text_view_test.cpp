// The page's text view: what it prints of each settled screen and when it types the
// player's lines, as the line mode does.
#include "runtime/frontend/web/text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_rows.h"

namespace frontend::web {
namespace {

using ViewLines = std::vector<std::string>;
constexpr int kViewColumns = 20;

rt::ScreenText view_screen(const std::vector<std::string>& rows) {
  return mw_test::screen_of_rows(rows, kViewColumns);
}

std::string g_typed;  // the keys the view typed, Enter as '\n'
void type_key(uint8_t code) { g_typed += code == 13 ? '\n' : static_cast<char>(code); }

// A game that waits for a key: asleep in its read, its screen composed.
plain::Observation waiting(int64_t now_ms, uint64_t taken) {
  plain::Observation o;
  o.now_ms = now_ms;
  o.reads.taken = taken;
  o.reads.asleep = true;
  o.composed_in_sleep = true;
  return o;
}

TEST(TextViewTest, PrintsEachSettledTurnAndTypesOneLineAfterTheOther) {
  g_typed.clear();
  TextView view(waiting(0, 0), TextView::Hooks{type_key, nullptr});
  view.add_line("n");
  view.add_line("\\t");
  view.add_line("look");
  view.see(view_screen({"9:59.000", "A lane.", ">"}), waiting(10, 0));
  // Just changed: nothing yet, and a frame still on its way holds the judgement too.
  EXPECT_EQ(view.step(waiting(20, 0), false), ViewLines{});
  EXPECT_EQ(view.step(waiting(30, 0), true), ViewLines{});
  EXPECT_FALSE(view.idle());
  // Settled: the turn is printed (the clock left out), and the first line typed.
  EXPECT_EQ(view.step(waiting(40, 0), false), (ViewLines{"A lane.", ">"}));
  EXPECT_EQ(g_typed, "n\n");
  // The game has not taken the line yet: nothing more goes.
  EXPECT_EQ(view.step(waiting(50, 0), false), ViewLines{});
  EXPECT_EQ(g_typed, "n\n");
  // Its answer: printed apart from the turn before; then the command speaks of it, and the
  // next line goes.
  view.see(view_screen({"9:58.000", "A yard.", ">"}), waiting(60, 2));
  EXPECT_EQ(view.step(waiting(70, 2), false), ViewLines{});
  EXPECT_EQ(view.step(waiting(80, 2), false), (ViewLines{"", "A yard.", "Time left: 9:58.000"}));
  EXPECT_EQ(g_typed, "n\nlook\n");
  EXPECT_FALSE(view.idle());
}

}  // namespace
}  // namespace frontend::web
