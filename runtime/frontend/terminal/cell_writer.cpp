/*
 * Brings a terminal from the grid it last showed to a wanted one. write visits cells in row order
 * and, for each one same_cell finds changed, calls move_to and then put. put, move_to and write
 * keep shown_, the cursor and the pen in step with the bytes they append, and an unknown cursor
 * row or pen makes the next move absolute or the next colour change a full reset. A size change or
 * forget makes the next write reset, clear and rewrite every cell.
 */
#include "runtime/frontend/terminal/cell_writer.h"

#include "runtime/display/code_page_437.h"

namespace frontend::terminal {

namespace {

// Unchanged cells between two changes are rewritten, when that is shorter than a move,
// only across gaps up to this long.
constexpr int32_t kLongestRewrittenGap = 8;
// Resets attributes, then clears the screen; write follows it by rewriting every cell.
constexpr char kResetAndClear[] = "\x1b[0m\x1b[2J";

// Glyphs that light no pixel: their ink is never seen.
bool is_blank(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

bool same_cell(const rt::TextCell& a, const rt::TextCell& b) {
  // Two blanks with equal paper look alike, so a blank whose code or ink changed is not rewritten.
  if (is_blank(a.code) && is_blank(b.code)) return a.paper == b.paper;
  return a.code == b.code && a.ink == b.ink && a.paper == b.paper;
}

size_t index_of(const rt::ScreenText& grid, int32_t row, int32_t column) {
  return static_cast<size_t>(row) * grid.columns + column;
}

}  // namespace

void append_cursor_move(int32_t row, int32_t column, std::string& out) {
  out += "\x1b[";
  // The terminal counts from 1: row 0, column 0 becomes ESC[1;1H.
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

bool CellWriter::changed(const rt::ScreenText& wanted, size_t index) const {
  return !known_ || !same_cell(shown_.cells[index], wanted.cells[index]);
}

CellWriter::Pen CellWriter::pen_for(const rt::TextCell& cell, bool known, Pen current) const {
  const uint32_t paper = pen_of(cell.paper, mode_);
  // A blank keeps whatever ink is set: changing it would cost bytes and show nothing.
  if (known && is_blank(cell.code)) return Pen{current.ink, paper};
  return Pen{pen_of(cell.ink, mode_), paper};
}

void CellWriter::append_pen_change(bool known, Pen from, Pen to, std::string& out) const {
  if (known && to == from) return;
  out += "\x1b[";
  // From an unknown pen, "0;" resets attributes and both colours are sent.
  if (!known) out += "0;";
  const bool ink_changes = !known || to.ink != from.ink;
  const bool paper_changes = !known || to.paper != from.paper;
  if (ink_changes) append_ink(to.ink, mode_, out);
  if (ink_changes && paper_changes) out += ';';
  if (paper_changes) append_paper(to.paper, mode_, out);
  out += 'm';
}

void CellWriter::put(const rt::ScreenText& wanted, int32_t row, int32_t column, std::string& out) {
  const size_t index = index_of(wanted, row, column);
  const rt::TextCell& cell = wanted.cells[index];
  const Pen pen = pen_for(cell, pen_known_, pen_);
  append_pen_change(pen_known_, pen_, pen, out);
  pen_known_ = true;
  pen_ = pen;
  rt::append_utf8(rt::kCodePage437[cell.code], out);
  shown_.cells[index] = cell;
  cursor_row_ = row;
  cursor_column_ = column + 1;
  // Past the grid's last column the terminal may hold the cursor on that column.
  if (cursor_column_ >= wanted.columns) cursor_row_ = -1;
}

void CellWriter::move_to(const rt::ScreenText& wanted, int32_t row, int32_t column,
                         std::string& out) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  std::string move;
  append_cursor_move(row, column, move);
  const int32_t gap = column - cursor_column_;
  // Example: with the cursor at column 3 and the next change at column 7 on row 0, cells 3 to 6 as
  // four one-byte glyphs with no pen change beat ESC[1;8H, six bytes.
  if (cursor_row_ == row && gap > 0 && gap <= kLongestRewrittenGap) {
    // The unchanged cells in between, rewritten, may be shorter than the move.
    std::string rewritten;
    // Copies, so a rewrite that loses to the move leaves the pen as the terminal has it.
    bool pen_known = pen_known_;
    Pen pen = pen_;
    for (int32_t c = cursor_column_; c < column; ++c) {
      const rt::TextCell& cell = wanted.cells[index_of(wanted, row, c)];
      const Pen needed = pen_for(cell, pen_known, pen);
      append_pen_change(pen_known, pen, needed, rewritten);
      pen_known = true;
      pen = needed;
      rt::append_utf8(rt::kCodePage437[cell.code], rewritten);
    }
    if (rewritten.size() < move.size()) {
      out += rewritten;
      pen_known_ = pen_known;
      pen_ = pen;
      cursor_column_ = column;
      return;
    }
  }
  out += move;
  cursor_row_ = row;
  cursor_column_ = column;
}

void CellWriter::write(const rt::ScreenText& wanted, std::string& out) {
  if (shown_.columns != wanted.columns || shown_.rows != wanted.rows) known_ = false;
  if (!known_) {
    out += kResetAndClear;
    shown_ = wanted;
    pen_known_ = false;
    cursor_row_ = -1;
  }
  for (int32_t row = 0; row < wanted.rows; ++row) {
    for (int32_t column = 0; column < wanted.columns; ++column) {
      if (!changed(wanted, index_of(wanted, row, column))) continue;
      move_to(wanted, row, column, out);
      put(wanted, row, column, out);
    }
  }
  known_ = true;
}

}  // namespace frontend::terminal
