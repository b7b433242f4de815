// The screen read back as text from composed frames: characters and colours on graphics
// and text screens, cells that match no glyph, and the text handed to people.
#include "runtime/display/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/screen/text_output.h"
#include "runtime/strings/string_storage.h"
#include "tests/runtime/display/display_fixture.h"

namespace {

constexpr uint32_t kModeGiven = 1;

class ScreenTextTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    rt::initialise_string_storage();
  }
  static void mode(int32_t m) { rt::set_screen_mode(m, 0, 0, 0, 0, kModeGiven); }
  static void print_at(int32_t row, int32_t column, std::string_view s) {
    rt::set_cursor_position(row, column, 0, 0, 0, rt::CURSOR_ROW_GIVEN | rt::CURSOR_COLUMN_GIVEN);
    rt::print_text(rt::string_from_literal(s.data(), static_cast<int32_t>(s.size())), 0);
  }
  static rt::ScreenText composed() {
    rt::compose_frame();
    return rt::read_screen_text(latest());
  }
};

TEST_F(ScreenTextTest, AGraphicsScreenReadsAsItsCharactersAndColours) {
  mode(12);
  rt::set_color(10, 1, 0, 3);  // light green on blue
  print_at(3, 5, "North: Cable Street");
  rt::set_color(7, 0, 0, 3);
  print_at(30, 1, "> go");
  const rt::ScreenText text = composed();
  EXPECT_EQ(text.columns, 80);
  EXPECT_EQ(text.rows, 30);
  EXPECT_EQ(text.row_text(3), "    North: Cable Street");
  EXPECT_EQ(text.row_text(30), "> go");
  EXPECT_EQ(text.row_text(1), "");
  const rt::TextCell& n = text.cell(3, 5);
  EXPECT_EQ(n.code, 'N');
  EXPECT_EQ(rt::nearest_standard_color(n.ink), 10);
  EXPECT_EQ(rt::nearest_standard_color(n.paper), 1);
  // A space printed in blue is paper of another colour: still a space, and its paper.
  EXPECT_EQ(text.cell(3, 11).code, ' ');
  EXPECT_EQ(rt::nearest_standard_color(text.cell(3, 11).paper), 1);
}

TEST_F(ScreenTextTest, TextScreensOfEveryBuiltInFontRead) {
  for (uint32_t font : {8u, 9u, 14u, 15u, 16u, 17u}) {
    mode(0);
    rt::apply_font(static_cast<int32_t>(font), page());
    put_cell(0, 0, 'H', 0x07);
    put_cell(1, 0, 'i', 0x1E);
    put_cell(2, 0, 3, 0x04);  // the heart
    const rt::ScreenText text = composed();
    EXPECT_EQ(text.row_text(1), "Hi\x03") << "font " << font;
    EXPECT_EQ(rt::nearest_standard_color(text.cell(1, 2).ink), 14) << "font " << font;
    EXPECT_EQ(rt::nearest_standard_color(text.cell(1, 2).paper), 1) << "font " << font;
  }
}

// A stray pixel in a cell matches no glyph: a reader must see that something is there.
TEST_F(ScreenTextTest, ACellThatMatchesNoGlyphIsAQuestionMarkWhenLitAndASpaceWhenNot) {
  std::vector<uint32_t> pixels(16 * 16, 0xFF000000u);
  pixels[3 * 16 + 2] = 0xFFAAAAAAu;          // one pixel of the first cell
  pixels[5 * 16 + 9] = 0xFFAAAAAAu;          // and of the second, three colours there
  pixels[6 * 16 + 10] = 0xFF5555FFu;
  rt::FramePixels frame{pixels.data(), 16, 16, 16, 0xFF000000u};
  const rt::ScreenText text = rt::read_screen_text(frame);
  EXPECT_EQ(text.cell(1, 1).code, '?');
  EXPECT_FALSE(text.cell(1, 1).matched);
  EXPECT_EQ(text.cell(1, 2).code, '?');
  // A font that is not built in cannot be matched at all.
  rt::FramePixels loaded{pixels.data(), 16, 16, 40, 0xFF000000u};
  EXPECT_EQ(rt::read_screen_text(loaded).rows, 1);
  EXPECT_EQ(rt::read_screen_text(loaded).cell(1, 1).code, '?');
}

TEST_F(ScreenTextTest, RereadingABandLeavesTheOtherRowsAsTheyWere) {
  mode(12);
  print_at(1, 1, "title");
  print_at(2, 1, "clock 9:59");
  rt::ScreenText text = composed();
  print_at(1, 1, "TITLE");
  print_at(2, 1, "clock 9:58");
  rt::compose_frame();
  rt::read_screen_rows(rt::frame_pixels(latest()), 2, 2, text);
  EXPECT_EQ(text.row_text(1), "title");
  EXPECT_EQ(text.row_text(2), "clock 9:58");
}

TEST(CodePage437, ControlCodesBecomeTheirPictographsNeverControlCharacters) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string utf8 = rt::code_page_437_to_utf8(all);
  for (char byte : utf8) {
    const auto b = static_cast<uint8_t>(byte);
    EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int{b};
  }
  EXPECT_EQ(rt::code_page_437_to_utf8("\x01\x0D\x1B\x7F"), "\u263A\u266A\u2190\u2302");
  EXPECT_EQ(rt::code_page_437_to_utf8("\xC9\xCD\xBB\xB3"), "\u2554\u2550\u2557\u2502");
  EXPECT_EQ(rt::code_page_437_to_utf8("Hello, Marrowick."), "Hello, Marrowick.");
}

TEST(Utf8, EachLengthOfEncodingAtItsBoundaries) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'\0', std::string(1, '\0')}, {0x7F, "\x7F"},       {0x80, "\u0080"},
      {0x7FF, "\u07FF"},              {0x800, "\u0800"},    {0x2591, "\u2591"},
      {0xFFFD, "\uFFFD"},             {0x10000, "\U00010000"}, {0x1F600, "\U0001F600"},
      {0x10FFFF, "\U0010FFFF"}};
  for (const auto& [c, expected] : cases) {
    std::string out = "x";
    rt::append_utf8(c, out);
    EXPECT_EQ(out, "x" + expected) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(StandardColors, ExactAndNearColoursFindTheirIndex) {
  EXPECT_EQ(rt::nearest_standard_color(0xFF000000u), 0);
  EXPECT_EQ(rt::nearest_standard_color(0xFFAAAAAAu), 7);
  EXPECT_EQ(rt::nearest_standard_color(0xFF55FF55u), 10);
  EXPECT_EQ(rt::nearest_standard_color(0xFFFFFFFFu), 15);
  EXPECT_EQ(rt::nearest_standard_color(0xFFA05000u), 6);  // near brown
}

}  // namespace
