/*
 * Turns a screen's text into what the line mode prints. `changes` walks the rows top to bottom,
 * compares each with the text kept for it in `printed_`, and passes over blank rows, a clock row
 * that is hidden and rows that only echo the typed line. It records each row it returns, so the
 * next call returns only rows changed since. `clock_text`, `story_rows` and `whole_screen` read
 * the same rows without that state.
 */
#include "runtime/frontend/plain/transcript.h"

#include <cctype>

namespace frontend::plain {

namespace {

// An empty or all-space text gives an empty view; " 12:05 " gives "12:05".
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cast keeps bytes above 127 from reaching toupper as negative values.
char folded(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Every character of `shown` appears in `typed` in the same order, letters in either
// case: the game may show a line upper-cased and without the characters it ignores.
bool shows_part_of(std::string_view shown, std::string_view typed) {
  // A greedy match: each shown character takes the first fitting typed character after the last
  // one taken. Shown "GO N" in typed "go north" matches at 0, 1, 2 and 3; "NG" in "go n" fails,
  // since no G follows the N. An empty `shown` always matches.
  size_t at = 0;
  for (char c : shown) {
    while (at < typed.size() && folded(typed[at]) != folded(c)) ++at;
    if (at == typed.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace

// The first clock row from the top wins; its text stays in the screen's own bytes, not UTF-8.
std::optional<std::string> clock_text(const rt::ScreenText& screen) {
  for (int32_t row = 1; row <= screen.rows; ++row) {
    const std::string text = screen.row_text(row);
    if (is_countdown_row(text)) return std::string(trimmed(text));
  }
  return std::nullopt;
}

std::vector<std::string> story_rows(const rt::ScreenText& screen) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(screen.rows));
  for (int32_t row = 1; row <= screen.rows; ++row) {
    std::string text = screen.row_text(row);
    // A clock row is blanked, not dropped, so rows keep their places and two screens that differ
    // only in the clock give equal vectors.
    if (is_countdown_row(text)) text.clear();
    rows.push_back(std::move(text));
  }
  return rows;
}

std::vector<std::string> whole_screen(const rt::ScreenText& screen) {
  std::vector<std::string> lines;
  for (int32_t row = 1; row <= screen.rows; ++row)
    lines.push_back(rt::code_page_437_to_utf8(screen.row_text(row)));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool Transcript::is_echo(const std::string& text, const std::string& printed, std::string_view typed,
                         bool row_above_was_echo) const {
  // With no line typed, no row can be an echo.
  if (typed.empty()) return false;
  // Typing that ran on past the end of the prompt's row.
  if (row_above_was_echo && printed.empty()) return shows_part_of(trimmed(text), typed);
  // Otherwise the row must start with what was printed there and go on past it. Printed "What
  // now?", row "What now? GO", typed "go": the rest "GO" fits, so the row is an echo.
  if (printed.empty() || text.size() <= printed.size() || text.compare(0, printed.size(), printed) != 0)
    return false;
  return shows_part_of(trimmed(std::string_view(text).substr(printed.size())), typed);
}

std::vector<std::string> Transcript::changes(const rt::ScreenText& screen, std::string_view typed) {
  // Rows kept from before keep their text; new rows start empty, so whatever shows on them prints.
  printed_.resize(static_cast<size_t>(screen.rows));
  std::vector<std::string> lines;
  bool blank_since_printed = false;  // a blank row below the row printed last
  bool echo_above = false;
  for (int32_t row = 1; row <= screen.rows; ++row) {
    std::string text = screen.row_text(row);
    std::string& printed = printed_[static_cast<size_t>(row - 1)];
    const bool hidden_clock = !countdown_shown_ && is_countdown_row(text);
    const bool echo = !text.empty() && !hidden_clock && text != printed &&
                      is_echo(text, printed, typed, echo_above);
    // Set for every row, so typing that runs on is only looked for directly below an echo.
    echo_above = echo;
    if (text.empty() || hidden_clock) {
      blank_since_printed = true;
      // A blank row forgets its text, so the same text printed there again later is printed anew;
      // a hidden clock keeps what was printed.
      if (text.empty()) printed.clear();
      continue;
    }
    // An echo leaves `printed` as it was, so the prompt stays the prefix the next typing is
    // matched after.
    if (echo || text == printed) continue;
    // A run of blank rows, however long, gives one empty line, and only between two lines of this
    // call.
    if (blank_since_printed && !lines.empty()) lines.emplace_back();
    blank_since_printed = false;
    lines.push_back(rt::code_page_437_to_utf8(text));
    printed = std::move(text);
  }
  return lines;
}

}  // namespace frontend::plain
