// The cells a terminal shows, kept as they were last written, and the bytes that bring
// it to a new grid: only the runs of cells that changed, each reached with an absolute
// cursor move (or by rewriting a few unchanged cells when that is shorter), colours
// sent only when they change. A cell is its code page 437 glyph in UTF-8; codes 0-31
// and 127 are pictographs, so no cell ever sends a control character.
#pragma once

#include <string>

#include "runtime/display/screen_text.h"
#include "runtime/frontend/terminal/colors.h"

namespace frontend::terminal {

class CellWriter {
 public:
  explicit CellWriter(ColorMode mode) : mode_(mode) {}

  // What the terminal shows is unknown (the first frame, a resize, modes put back by
  // someone else): the next write clears it and writes every cell.
  void forget() { known_ = false; }
  // Appends to `out` what turns the terminal's top left corner from the grid written
  // last into `wanted`.
  void write(const rt::ScreenText& wanted, std::string& out);

 private:
  struct Pen {
    uint32_t ink = 0;
    uint32_t paper = 0;
    bool operator==(const Pen&) const = default;
  };

  bool changed(const rt::ScreenText& wanted, size_t index) const;
  void move_to(const rt::ScreenText& wanted, int32_t row, int32_t column, std::string& out);
  void put(const rt::ScreenText& wanted, int32_t row, int32_t column, std::string& out);
  // The pen that shows `cell`, when the terminal's pen is `current` (if `known`).
  Pen pen_for(const rt::TextCell& cell, bool known, Pen current) const;
  // The SGR sequence from one pen (unknown unless `known`) to another; nothing if equal.
  void append_pen_change(bool known, Pen from, Pen to, std::string& out) const;

  ColorMode mode_;
  rt::ScreenText shown_;
  bool known_ = false;
  // The terminal's cursor (0-based); a row of -1 when it is not known.
  int32_t cursor_row_ = -1;
  int32_t cursor_column_ = 0;
  bool pen_known_ = false;
  Pen pen_;
};

// The cursor move to a cell (0-based), as the terminal numbers it.
void append_cursor_move(int32_t row, int32_t column, std::string& out);

}  // namespace frontend::terminal
