// Standard input into lines, and a line into the keys it types.
#include "runtime/frontend/plain/line_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace frontend::plain {
namespace {

using LineQueue = std::deque<std::string>;
using Keys = std::vector<uint8_t>;

LineQueue split(const std::string& input, size_t piece) {
  LineSplitter splitter;
  LineQueue lines;
  for (size_t at = 0; at < input.size(); at += piece) splitter.feed(std::string_view(input).substr(at, piece), lines);
  splitter.finish(lines);
  return lines;
}

TEST(LineSplitter, LinesEndAtLineFeedsInAnyPiecesAndTheLastNeedsNone) {
  const std::string input = std::string("north\r\n\n") + '\0' + "x\\t\nlast";
  const LineQueue expected = {"north", "", std::string(1, '\0') + "x\\t", "last"};
  for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, input.size()}) EXPECT_EQ(split(input, piece), expected) << piece;
  EXPECT_EQ(split("a\n", 1), LineQueue{"a"});
  EXPECT_EQ(split("", 1), LineQueue{});
  EXPECT_EQ(split("\r\n", 1), LineQueue{""});
}

TEST(LineSplitter, AnEndlessLineKeepsItsStartAndTheNextLineIsWhole) {
  const std::string input = std::string(100000, 'a') + "\nnext\n";
  const LineQueue lines = split(input, 4096);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(kLongestLineBytes, 'a'));
  EXPECT_EQ(lines[1], "next");
}

TEST(LineKeys, EachCharacterTheScreenHasTypesItsCode) {
  struct Case {
    std::string line;
    Keys keys;
  };
  const Case cases[] = {
      {"go North", {'g', 'o', ' ', 'N', 'o', 'r', 't', 'h'}},
      {"caf\xC3\xA9", {'c', 'a', 'f', 130}},                  // é
      {"\xE2\x95\x94\xE2\x96\x88", {201, 219}},               // a box corner, a full block
      {std::string("a\0b", 3) + "\t\x1B[2J\x7F", {'a', 'b', '[', '2', 'J'}},  // controls type nothing
      {"\xFF\xFE" "a\xC3", {'a'}},                           // bytes that are no UTF-8
      {"\xC0\xAF" "b\xED\xA0\x80" "c", {'b', 'c'}},          // an overlong form, a surrogate
      {"\xF0\x9F\x98\x80" "d", {'d'}},                       // a character the screen lacks
  };
  for (const Case& c : cases) EXPECT_EQ(line_keys(c.line, 80), c.keys) << c.line;
}

TEST(LineKeys, ALineTypesAtMostTheLongestGiven) {
  EXPECT_EQ(line_keys(std::string(100000, 'x'), 80), Keys(80, 'x'));
  EXPECT_EQ(line_keys("\xC3\xA9\xC3\xA9\xC3\xA9", 2), (Keys{130, 130}));
}

// Ctrl+Z then Enter at a console ends the input and types no Enter before the end.
TEST(ConsoleLines, CtrlZAtTheStartOfALineEndsTheInputAndTypesNothing) {
  struct Case {
    std::string read;
    bool ends;
    std::string left;
  };
  const Case cases[] = {
      {"\x1a\r\n", true, ""},
      {"\x1a", true, ""},
      {"\x1aquit\r\n", true, ""},
      {"quit\x1a\r\n", false, "quit\x1a\r\n"},
      {"\r\n", false, "\r\n"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string read = c.read;
    EXPECT_EQ(console_line_ends_input(read), c.ends) << c.read;
    EXPECT_EQ(read, c.left) << c.read;
  }
}

}  // namespace
}  // namespace frontend::plain
