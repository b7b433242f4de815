// The message box drawn over the screen, and the notice of a terminal too small.
#include "runtime/frontend/terminal/overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend::terminal {
namespace {

rt::ScreenText blank_screen(int32_t columns, int32_t rows) {
  rt::ScreenText s;
  s.columns = columns;
  s.rows = rows;
  // The product is taken in size_t so that columns times rows is not formed in int32_t.
  s.cells.assign(static_cast<size_t>(columns) * rows, rt::TextCell{});
  return s;
}

std::vector<std::string> rows_of(const rt::ScreenText& s) {
  std::vector<std::string> rows;
  // Rows are numbered from 1 for row_text, while the returned vector is indexed from 0.
  for (int32_t r = 1; r <= s.rows; ++r) rows.push_back(s.row_text(r));
  return rows;
}

bool shows(const rt::ScreenText& s, const std::string& text) {
  for (const std::string& row : rows_of(s))
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(WrapText, LinesAndWords) {
  using Lines = std::vector<std::string>;
  // Empty text still gives one empty line, so a box always has at least one text row.
  EXPECT_EQ(wrap_text("", 10), Lines{""});
  EXPECT_EQ(wrap_text("Line:5\nSubscript out of range\nContinue?", 40),
            (Lines{"Line:5", "Subscript out of range", "Continue?"}));
  EXPECT_EQ(wrap_text("one two three", 7), (Lines{"one two", "three"}));
  // A word longer than the width is cut at the width: "abcdefghij" at width 4 gives "abcd", "efgh"
  // and the remainder "ij".
  EXPECT_EQ(wrap_text("abcdefghij", 4), (Lines{"abcd", "efgh", "ij"}));
  // Two newlines in a row keep an empty line between them.
  EXPECT_EQ(wrap_text("a\n\nb", 4), (Lines{"a", "", "b"}));
}

TEST(MessageBox, CaptionTextAndButtonsInTheMiddle) {
  rt::ScreenText s = blank_screen(80, 30);
  draw_message_box(s, "Line:5\nSubscript out of range\nContinue?", "Unhandled Error #9",
                   host::MessageBoxButtons::YesNo);
  const std::vector<std::string> rows = rows_of(s);
  // The box: 22 columns of text and a border and a blank on each side, centred; the
  // caption in the top border.
  int top = -1;
  // The top border is found as the first row that holds the caption.
  for (int r = 0; r < 30 && top < 0; ++r)
    if (rows[r].find("Unhandled Error #9") != std::string::npos) top = r;
  ASSERT_GE(top, 0);
  const size_t left = rows[top].find('\xc9');  // the top left corner
  ASSERT_NE(left, std::string::npos);
  // The 23 characters are the corner, a rule, a space, the 18-character caption, a space and a
  // rule.
  EXPECT_EQ(rows[top].substr(left, 23), "\xc9\xcd Unhandled Error #9 \xcd");
  // The 9 characters are the border, a blank, "Line:5" and a blank.
  EXPECT_EQ(rows[top + 2].substr(left, 9), "\xba Line:5 ");
  // left + 2 skips the border and its blank to reach the first text column.
  EXPECT_EQ(rows[top + 3].substr(left + 2, 22), "Subscript out of range");
  EXPECT_EQ(rows[top + 4].substr(left + 2, 9), "Continue?");
  // Row top+6 holds the buttons. The rows above are the top border, a blank row, three text rows
  // and a blank row, and the bottom border follows at top+7.
  EXPECT_NE(rows[top + 6].find("[ Yes ]  [ No ]"), std::string::npos);
  EXPECT_EQ(rows[top + 7][left], '\xc8');
  // The width is 22 text columns plus a border and a blank on each side, so 26; the box is centred
  // at (80 - 26) / 2 = 27.
  EXPECT_EQ(static_cast<int>(left), (80 - 26) / 2);
  // Eight rows centred in 30 put the top at row index 11.
  EXPECT_EQ(top, (30 - 8) / 2);
  // The default button stands out from the box.
  const int32_t yes = static_cast<int32_t>(rows[top + 6].find("[ Yes ]"));
  const int32_t no = static_cast<int32_t>(rows[top + 6].find("[ No ]"));
  // cell() counts rows and columns from 1, so rows[top + 6] is row top + 7 and the character at
  // index yes is column yes + 1.
  EXPECT_NE(s.cell(top + 7, yes + 1).paper, s.cell(top + 7, no + 1).paper);
  // The button that is not the default has the same paper as the box's text area.
  EXPECT_EQ(s.cell(top + 7, no + 1).paper, s.cell(top + 3, left + 3).paper);
  // Outside the box the screen is as it was.
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[29], "");
}

TEST(MessageBox, AnOkBoxHasOneButton) {
  rt::ScreenText s = blank_screen(80, 30);
  draw_message_box(s, "Line:0\nInvalid size", "Critical Error #301", host::MessageBoxButtons::Ok);
  EXPECT_TRUE(shows(s, "[ OK ]"));
  EXPECT_FALSE(shows(s, "Yes"));
}

TEST(MessageBox, ALongTextIsWrappedAndCutToTheScreen) {
  // The screen is smaller than the box would need, with 9 rows for 40 words and a caption wider
  // than 30 columns.
  rt::ScreenText s = blank_screen(30, 9);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  draw_message_box(s, text, "A caption longer than the screen is wide", host::MessageBoxButtons::YesNo);
  // Drawing keeps the screen's size, whatever the box would need.
  ASSERT_EQ(s.cells.size(), 30u * 9u);
  EXPECT_TRUE(shows(s, "[ Yes ]  [ No ]"));
  EXPECT_TRUE(shows(s, "word0"));
  // No row may spill past the 30 columns, including the one with the clipped caption.
  for (const std::string& row : rows_of(s)) EXPECT_LE(row.size(), 30u);
}

TEST(TooSmall, OnlyWhenTheTerminalSaysItsSize) {
  // The first size is the terminal's and the second is the one needed; either dimension short of
  // it is too small.
  EXPECT_TRUE(too_small({79, 30}, {80, 30}));
  EXPECT_TRUE(too_small({80, 29}, {80, 30}));
  EXPECT_FALSE(too_small({80, 30}, {80, 30}));
  EXPECT_FALSE(too_small({200, 60}, {80, 30}));
  // A size of 0 x 0 means the terminal gave no size, and it is never reported as too small.
  EXPECT_FALSE(too_small({0, 0}, {80, 30}));
}

TEST(TooSmall, TheNoticeSaysBothSizesAndFitsTheTerminal) {
  const rt::ScreenText notice = too_small_notice({60, 20}, {80, 30});
  // The notice takes the terminal's own size, not the size the screen needs.
  EXPECT_EQ(notice.columns, 60);
  EXPECT_EQ(notice.rows, 20);
  std::string all;
  for (const std::string& row : rows_of(notice)) all += row + " ";
  EXPECT_NE(all.find("at least 80 x 30"), std::string::npos) << all;
  EXPECT_NE(all.find("This one is 60 x 20"), std::string::npos) << all;
  const rt::ScreenText tiny = too_small_notice({12, 2}, {80, 25});
  // 12 x 2 gives 24 cells; the notice still fits a terminal far below any sentence's length.
  EXPECT_EQ(tiny.cells.size(), 24u);
  // With only 2 rows, the first row holds just the title text rather than the sizes.
  EXPECT_EQ(tiny.row_text(1), "Marrowick");
}

}  // namespace
}  // namespace frontend::terminal
