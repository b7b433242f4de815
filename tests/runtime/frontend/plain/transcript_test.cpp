// What the line mode prints of a screen: changed rows once, top to bottom, in UTF-8,
// without the clock and without the player's own typing.
#include "runtime/frontend/plain/transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend::plain {
namespace {

using Lines = std::vector<std::string>;

constexpr int32_t kColumns = 80;

// A screen of `rows` rows whose first rows hold `texts` (code page 437 bytes).
rt::ScreenText screen(const std::vector<std::string>& texts, int32_t rows = 30) {
  rt::ScreenText s;
  s.columns = kColumns;
  s.rows = rows;
  s.cells.assign(static_cast<size_t>(kColumns * rows), rt::TextCell{});
  for (size_t row = 0; row < texts.size(); ++row)
    for (size_t column = 0; column < texts[row].size() && column < kColumns; ++column)
      s.cells[row * kColumns + column].code = static_cast<uint8_t>(texts[row][column]);
  return s;
}

const std::string kClock = "                                  9:59.983";

TEST(Transcript, ChangedRowsArePrintedOnceWithParagraphsKept) {
  Transcript t;
  const std::vector<std::string> turn = {"", kClock, "", "", "", "     Marrowick", "",
                                         "  N", "*-- W + E --*", "  S", "", "Text one.",
                                         "Text two.", "> "};
  EXPECT_EQ(t.changes(screen(turn), ""),
            (Lines{"     Marrowick", "", "  N", "*-- W + E --*", "  S", "", "Text one.", "Text two.", ">"}));
  EXPECT_EQ(t.changes(screen(turn), ""), Lines{});

  // The next turn: the title and the prompt stay; the compass loses its south.
  std::vector<std::string> next = turn;
  next[9] = "";
  next[11] = "Other text.";
  next[12] = "> ";
  next[13] = "";
  EXPECT_EQ(t.changes(screen(next), ""), (Lines{"Other text.", ">"}));
  // The row that went blank is printed again once it has text again.
  EXPECT_EQ(t.changes(screen(turn), ""), (Lines{"  S", "", "Text one.", "Text two.", ">"}));
}

TEST(Transcript, TheClockIsLeftOutUnlessAskedForAndItsRowsOtherTextIsNot) {
  Transcript t;
  EXPECT_EQ(t.changes(screen({"Title", kClock}), ""), Lines{"Title"});
  EXPECT_EQ(t.changes(screen({"Title", "                                  9:58.001"}), ""), Lines{});
  t.show_countdown(true);
  EXPECT_EQ(t.changes(screen({"Title", "                                  9:57.500"}), ""),
            Lines{"                                  9:57.500"});
  t.show_countdown(false);
  // The time-out: the clock's row gets the ending's text, which is printed.
  EXPECT_EQ(t.changes(screen({"You remain in the ruins.", "The creature has gone."}), ""),
            (Lines{"You remain in the ruins.", "The creature has gone."}));
}

TEST(Transcript, ThePlayersTypingIsNotPrintedBack) {
  Transcript t;
  EXPECT_EQ(t.changes(screen({"Text.", "> "}), ""), (Lines{"Text.", ">"}));
  struct Case {
    const char* row;
    const char* typed;
    bool printed;
  };
  const Case cases[] = {
      {"> NORTH", "north", false},
      {"> GO NORTH", "go north!", false},   // shown upper-cased, without what the game ignores
      {"> NOR", "north", false},            // typed only in part when the screen settled
      {"> SOUTH", "north", true},           // not what was typed
      {"> NORTH", "", true},
      {">> NORTH", "north", true},          // the row does not start with the prompt printed
  };
  for (const Case& c : cases) {
    Transcript fresh;
    fresh.changes(screen({"Text.", "> "}), "");
    const Lines lines = fresh.changes(screen({"Text.", c.row}), c.typed);
    EXPECT_EQ(!lines.empty(), c.printed) << c.row << " / " << c.typed;
  }
  // Typing that runs on into the row below the prompt's.
  Transcript wrapped;
  wrapped.changes(screen({"> "}), "");
  const std::string typed(84, 'a');
  EXPECT_EQ(wrapped.changes(screen({"> " + std::string(78, 'A'), "AAAAAA"}), typed), Lines{});
  // A row below that shows other text is printed.
  EXPECT_EQ(wrapped.changes(screen({"> " + std::string(78, 'A'), "Other."}), typed), Lines{"Other."});
}

TEST(Transcript, CellsBecomeUnicodeAndNeverControlCharacters) {
  Transcript t;
  rt::ScreenText s = screen({}, 4);
  for (int code = 0; code < 256; ++code)
    s.cells[static_cast<size_t>(code)].code = static_cast<uint8_t>(code == 32 ? 'x' : code);
  const Lines lines = t.changes(s, "");
  ASSERT_FALSE(lines.empty());
  std::string all;
  for (const std::string& line : lines) all += line;
  for (char c : all) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << int(c);
  EXPECT_NE(all.find("\u263A"), std::string::npos);  // code 1
  EXPECT_NE(all.find("\u2554"), std::string::npos);  // code 201, a box corner
  EXPECT_NE(all.find("\u2190"), std::string::npos);  // code 27, never ESC
}

TEST(Transcript, WhatCountsAsAClock) {
  const struct {
    const char* text;
    bool clock;
  } cases[] = {
      {"   9:59.983", true}, {"  0: 5.120", true}, {"12:00", true},   {"Time 9:59", false},
      {"...", false},       {"123", false},         {"", false},      {": :", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_countdown_row(c.text), c.clock) << c.text;
}

TEST(Transcript, TheClockAndTheWholeScreenAsText) {
  EXPECT_EQ(clock_text(screen({"Title", kClock})), "9:59.983");
  EXPECT_EQ(clock_text(screen({"Title"})), std::nullopt);
  EXPECT_EQ(whole_screen(screen({"", "A", "", "\xC9\xCD\xBB", ""})), (Lines{"", "A", "", "\u2554\u2550\u2557"}));
  EXPECT_EQ(story_rows(screen({"A", kClock}, 3)), (Lines{"A", "", ""}));
}

}  // namespace
}  // namespace frontend::plain
