// The screen as lines for a screen reader's live region: the story, each new line told
// once, when it has stood still for a moment, or at once when a key comes while the game
// waits for one (a line the player had seen and went past must still be told).
//  - a clock's row is never told, running or stopped;
//  - the compass is told as words ("Exits: north, east."), when it changes and with a
//    new room below it (lines of the story replaced, where an answer comes in empty
//    rows), never as its rows of letters and dashes;
//  - a row that the player's typing changed (a few characters more or fewer at its end,
//    just after a typed key) is taken as known, so the command is not read back;
//  - lines that only moved (the screen scrolled) are not new, and a screen that comes
//    back as it was under a screen of other lines (the help screen) is not told again:
//    only its lines that are new;
//  - a line with neither letters nor digits (a prompt, a rule) says nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/story.h"

namespace frontend::web {

class LiveText {
 public:
  // A row stands still once it has not changed for this long.
  static constexpr int64_t kSettleMs = 300;
  // A typing-like change this soon after a typed key shows what was typed.
  static constexpr int64_t kEchoMs = 400;

  // The screen as the newest frame shows it, at `now_ms`; only rows first..last
  // (1-based) can have changed since the frame seen before (every row when the screen's
  // size changed).
  void see(const rt::ScreenText& screen, int64_t now_ms, int32_t first = 1,
           int32_t last = INT32_MAX);
  // A key that edits the command line (a character, Backspace) went down.
  void typed(int64_t now_ms) { last_typed_ms_ = now_ms; }
  // A key went down. When the game was waiting for a key, what it showed then is taken
  // as read: told with the next lines, however short a time it stood.
  void key_pressed(bool game_waited);
  // The lines (UTF-8, trailing spaces cut) to tell now, top to bottom; each once.
  std::vector<std::string> take_new_lines(int64_t now_ms);
  // How long until a row may stand still, -1 when none is waiting.
  int64_t next_check_ms(int64_t now_ms) const;

 private:
  struct Row {
    std::string text;
    int64_t changed_ms = 0;
    std::string settled_text;  // what the row showed when it last stood still
    bool echo = false;         // changed as the player typed
    bool settled = true;       // stood still since it last changed
  };
  // Settles the rows that stood still long enough (all waiting rows when `all`), adding
  // what is to be told to `told`.
  void settle(int64_t now_ms, bool all, std::vector<std::string>& told);
  void note_still_screen();

  std::vector<Row> rows_;
  int64_t last_typed_ms_ = -1000000;
  std::vector<std::string> early_;  // settled by a key, told with the next lines
  // The story lines of the last screen that stood still, and of the one a screen of
  // other lines covered (while it is covered).
  std::vector<std::string> last_still_;
  std::vector<std::string> covered_;
  std::optional<Compass> compass_told_;  // the exits told last
};

}  // namespace frontend::web
