// What the line mode prints of the screen. It keeps, for each row, the text it printed
// there last; when the screen has settled, each row whose text differs is printed once,
// top to bottom, in UTF-8. So a turn prints what the turn changed and not the rows that
// stayed, nothing is printed twice, and a listener hears each new line once.
//
// Two kinds of row are not printed as they stand:
// - the row of a running clock (digits, colons and points only), which changes many
//   times a second: left out unless asked for;
// - the player's own typing: a row that shows what it showed before followed by the
//   letters of the line just typed is the prompt, already printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/story.h"

namespace frontend::plain {

class Transcript {
 public:
  // The lines to print for `screen` (no line ends): the rows that changed since they were
  // last printed, an empty line where blank rows part two of them. `typed` is the line
  // typed into the game last.
  std::vector<std::string> changes(const rt::ScreenText& screen, std::string_view typed);

  void show_countdown(bool shown) { countdown_shown_ = shown; }
  bool countdown_shown() const { return countdown_shown_; }

 private:
  // The row's text, unless it is the player's typing after what was printed there.
  bool is_echo(const std::string& text, const std::string& printed, std::string_view typed,
               bool row_above_was_echo) const;

  std::vector<std::string> printed_;  // code page 437 bytes, trailing spaces cut
  bool countdown_shown_ = false;
};

// What the clock on the screen shows, without the spaces around it; nullopt when no row
// holds one.
std::optional<std::string> clock_text(const rt::ScreenText& screen);

// The story the screen tells: every row's text, a clock's row as blank. Two screens
// with the same story differ at most in their clock.
std::vector<std::string> story_rows(const rt::ScreenText& screen);

// Every row of the screen down to the last that is not blank, in UTF-8.
std::vector<std::string> whole_screen(const rt::ScreenText& screen);

}  // namespace frontend::plain
