// The player's lines: standard input cut into lines, and a line into the keys it types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace frontend::plain {

// A line keeps at most this many bytes; the rest of it is read and dropped, so that a
// line of any length (or an endless one) costs no more memory than this.
inline constexpr size_t kLongestLineBytes = 4096;

// Standard input into lines. A line ends at a line feed; a carriage return before it
// goes too (lines written on Windows).
class LineSplitter {
 public:
  void feed(std::string_view bytes, std::deque<std::string>& lines);
  // The input has ended: its last line, if it had no line feed.
  void finish(std::deque<std::string>& lines);

 private:
  void end_line(std::deque<std::string>& lines);

  std::string partial_;
  bool started_ = false;  // bytes of an unfinished line have come
};

// The characters a line types into the game, as code page 437 codes: every character
// of the line (UTF-8) that the screen's character set has, at most `longest` of them.
// Control characters, NUL, characters the set lacks and bytes that are not UTF-8 type
// nothing.
std::vector<uint8_t> line_keys(std::string_view line, size_t longest);

// A console's read of a line: one that starts with Ctrl+Z ends the input, as it does
// for every console program, and types nothing (not even its Enter): true, the read
// emptied. Any other read stays as it is.
bool console_line_ends_input(std::string& read);

}  // namespace frontend::plain
