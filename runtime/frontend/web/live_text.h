// The screen as lines for a screen reader's live region: each new line of the story is
// told once, when it has stood still for a moment. A row that keeps changing (the
// countdown clock) never stands still, so it is never told; a row that the player's
// typing changed (a few characters more or fewer at its end, just after a typed key) is
// taken as known, so the command is not read back;
// lines that only moved (the screen scrolled) are not new; a line with neither letters
// nor digits (a prompt, a rule) says nothing.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display/screen_text.h"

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
  std::vector<Row> rows_;
  int64_t last_typed_ms_ = -1000000;
};

}  // namespace frontend::web
