// The cell writer: given the grid written before and the one wanted, the exact bytes.
#include "runtime/frontend/terminal/cell_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime/display/code_page_437.h"

namespace frontend::terminal {
namespace {

constexpr uint32_t kGrey = 0xFFAAAAAAu, kBlack = 0xFF000000u, kGreen = 0xFF00AA00u,
                   kBlue = 0xFF0000AAu;

// Rows of text in grey on black; a space's ink is its paper, as the screen reads it.
rt::ScreenText grid(const std::vector<std::string>& rows, uint32_t ink = kGrey, uint32_t paper = kBlack) {
  rt::ScreenText s;
  s.rows = static_cast<int32_t>(rows.size());
  s.columns = static_cast<int32_t>(rows.front().size());
  for (const std::string& row : rows) {
    for (char c : row) {
      rt::TextCell cell;
      cell.code = static_cast<uint8_t>(c);
      cell.matched = true;
      cell.ink = c == ' ' ? paper : ink;
      cell.paper = paper;
      s.cells.push_back(cell);
    }
  }
  return s;
}

rt::TextCell& at(rt::ScreenText& s, int row, int column) {
  return s.cells[static_cast<size_t>(row) * s.columns + column];
}

// What the writer sends for `after`, once it has written `before`.
std::string change(const rt::ScreenText& before, const rt::ScreenText& after,
                   ColorMode mode = ColorMode::Sixteen) {
  CellWriter writer(mode);
  std::string first;
  writer.write(before, first);
  std::string out;
  writer.write(after, out);
  return out;
}

const char kClear[] = "\x1b[0m\x1b[2J";

TEST(CellWriter, FirstGridClearsAndWritesEveryRowFromItsStart) {
  CellWriter writer(ColorMode::Sixteen);
  std::string out;
  writer.write(grid({"ab c", "d   "}), out);
  // Spaces keep the ink that is set: it would show nothing.
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;37;40mab c\x1b[2;1Hd   ");
}

TEST(CellWriter, TheSameGridAgainSendsNothing) {
  EXPECT_EQ(change(grid({"abc", "def"}), grid({"abc", "def"})), "");
}

TEST(CellWriter, OneChangedCellIsOneMoveAndOneGlyph) {
  EXPECT_EQ(change(grid({"abc", "def"}), grid({"abc", "dXf"})), "\x1b[2;2HX");
}

TEST(CellWriter, ShortGapsAreRewrittenAndLongOnesJumped) {
  // One unchanged cell costs a byte; a move costs six.
  EXPECT_EQ(change(grid({"abcdefghijkl"}), grid({"XbYdefghijkl"})), "\x1b[1;1HXbY");
  EXPECT_EQ(change(grid({"abcdefghijkl"}), grid({"XbcdefghijYl"})), "\x1b[1;1HX\x1b[1;11HY");
}

TEST(CellWriter, RunsOnSeveralRows) {
  EXPECT_EQ(change(grid({"abcd", "efgh", "ijkl"}), grid({"aXYd", "efgh", "ZZkl"})),
            "\x1b[1;2HXY\x1b[3;1HZZ");
}

TEST(CellWriter, OnlyTheColourThatChangesIsSent) {
  rt::ScreenText after = grid({"abc"});
  at(after, 0, 1).ink = kGreen;
  EXPECT_EQ(change(grid({"abc"}), after), "\x1b[1;2H\x1b[32mb");
  at(after, 0, 2).paper = kBlue;
  EXPECT_EQ(change(grid({"abc"}), after), "\x1b[1;2H\x1b[32mb\x1b[37;44mc");
}

TEST(CellWriter, ABlankCellsInkIsNoChange) {
  rt::ScreenText after = grid({"a b"});
  at(after, 0, 1).ink = kGreen;
  EXPECT_EQ(change(grid({"a b"}), after), "");
}

TEST(CellWriter, BrightColoursIn16Colours) {
  CellWriter writer(ColorMode::Sixteen);
  std::string out;
  writer.write(grid({"a"}, 0xFFFFFF55u, 0xFF5555FFu), out);  // yellow on light blue
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;93;104ma");
}

TEST(CellWriter, PaletteAndTrueColour) {
  std::string out;
  CellWriter palette(ColorMode::Palette256);
  palette.write(grid({"a"}), out);
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;38;5;248;48;5;16ma");
  out.clear();
  CellWriter true_color(ColorMode::TrueColor);
  true_color.write(grid({"a"}), out);
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;38;2;170;170;170;48;2;0;0;0ma");
}

TEST(CellWriter, ANewSizeOrAForgottenTerminalIsWrittenAfresh) {
  CellWriter writer(ColorMode::Sixteen);
  std::string out;
  writer.write(grid({"ab"}), out);
  out.clear();
  writer.write(grid({"ab", "cd"}), out);
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;37;40mab\x1b[2;1Hcd");
  out.clear();
  writer.forget();
  writer.write(grid({"ab", "cd"}), out);
  EXPECT_EQ(out, std::string(kClear) + "\x1b[1;1H\x1b[0;37;40mab\x1b[2;1Hcd");
}

// Every code of the page becomes its glyph in UTF-8; none sends a control character,
// so nothing on the screen can reach the terminal as a sequence of its own.
TEST(CellWriter, EveryCodeIsItsGlyphAndNeverAControlCharacter) {
  std::string row;
  for (int code = 0; code < 256; ++code) row.push_back(static_cast<char>(code));
  rt::ScreenText all = grid({row});
  for (rt::TextCell& cell : all.cells) cell.ink = kGrey;  // no blank takes another ink
  CellWriter writer(ColorMode::Sixteen);
  std::string out;
  writer.write(all, out);
  const std::string text = std::regex_replace(out, std::regex("\x1b\\[[0-9;]*[HJm]"), "");
  std::string expected;
  for (int code = 0; code < 256; ++code) rt::append_utf8(rt::kCodePage437[code], expected);
  EXPECT_EQ(text, expected);
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int{c};
  EXPECT_NE(text.find("\xe2\x98\xba"), std::string::npos);  // code 1 is a smiling face
}

TEST(CellWriter, AfterTheLastColumnTheCursorIsNotTrusted) {
  // The next row's change is reached by a move, never by writing on.
  EXPECT_EQ(change(grid({"ab", "cd"}), grid({"aX", "Yd"})), "\x1b[1;2HX\x1b[2;1HY");
}

}  // namespace
}  // namespace frontend::terminal
