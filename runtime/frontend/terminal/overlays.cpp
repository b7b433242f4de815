/*
 * Draws the message box and the too-small notice as cells of a ScreenText, the same form as the
 * game's screen. draw_message_box wraps the text, sizes the box from the widest of text, caption
 * and buttons within limits the screen sets, centres it, then paints fill and border, caption,
 * text and buttons in that order. Every cell goes through put, which drops cells off the screen,
 * so a box larger than the screen is clipped. too_small_notice builds a fresh screen holding only
 * the wrapped notice.
 */
#include "runtime/frontend/terminal/overlays.h"

#include <algorithm>

namespace frontend::terminal {

namespace {

constexpr uint32_t kBoxInk = 0xFFFFFFFFu;         // bright white
constexpr uint32_t kBoxPaper = 0xFF0000AAu;       // blue
constexpr uint32_t kDefaultButtonInk = 0xFF000000u;
constexpr uint32_t kDefaultButtonPaper = 0xFFAAAAAAu;
constexpr uint32_t kNoticeInk = 0xFFAAAAAAu;
constexpr uint32_t kNoticePaper = 0xFF000000u;

// Code page 437's double-line box.
constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr uint8_t kHorizontal = 205, kVertical = 186;

// The text area's width is kept between these: on a 30-column screen it is 30 - 2 * 2 = 26, and on
// a 12-column screen it is still 10.
constexpr int32_t kWidestText = 60;
constexpr int32_t kNarrowestText = 10;
constexpr int32_t kBorderAndMargin = 2;  // on each side: the border and a blank column
constexpr int32_t kRowsAroundText = 5;   // top border, blank, blank, buttons, bottom border
constexpr int32_t kButtonGap = 2;

struct Button {
  std::string label;
  bool is_default;
};

std::vector<Button> buttons_of(host::MessageBoxButtons buttons) {
  if (buttons == host::MessageBoxButtons::YesNo) return {{"[ Yes ]", true}, {"[ No ]", false}};
  return {{"[ OK ]", true}};
}

// Labels plus one gap between neighbours: Yes/No is 7 + 6 + 2 = 15. It needs at least one button,
// which buttons_of always gives.
int32_t buttons_width(const std::vector<Button>& buttons) {
  int32_t width = 0;
  for (const Button& b : buttons) width += static_cast<int32_t>(b.label.size());
  return width + kButtonGap * static_cast<int32_t>(buttons.size() - 1);
}

// Cells outside the screen are skipped, so a box or text running past an edge is cut there.
void put(rt::ScreenText& s, int32_t row, int32_t column, uint8_t code, uint32_t ink, uint32_t paper) {
  if (row < 0 || row >= s.rows || column < 0 || column >= s.columns) return;
  rt::TextCell& cell = s.cells[static_cast<size_t>(row) * s.columns + column];
  cell.code = code;
  cell.matched = true;
  cell.ink = ink;
  cell.paper = paper;
}

void put_text(rt::ScreenText& s, int32_t row, int32_t column, const std::string& text,
              uint32_t ink, uint32_t paper) {
  for (size_t i = 0; i < text.size(); ++i)
    put(s, row, column + static_cast<int32_t>(i), static_cast<uint8_t>(text[i]), ink, paper);
}

// Breaks one line with no line feeds into pieces of at most `columns`. For "ab cd ef" at 5: rfind
// finds the space at 5 (a space just past the window counts), giving "ab cd"; that space is
// skipped, giving "ef". Leading spaces of the line itself are kept, since the skip needs at > 0.
void put_line(std::vector<std::string>& lines, const std::string& line, size_t columns) {
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ' && at > 0) ++at;  // a wrap eats its space
    if (at >= line.size()) break;
    size_t end = std::min(line.size(), at + columns);
    if (end < line.size()) {
      const size_t space = line.rfind(' ', end);
      // With no space after `at`, a word longer than the width is cut at the width.
      if (space != std::string::npos && space > at) end = space;
    }
    lines.push_back(line.substr(at, end - at));
    at = end;
  }
  // An empty line still takes a row, so blank lines between paragraphs show.
  if (line.empty()) lines.emplace_back();
}

}  // namespace

std::vector<std::string> wrap_text(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  // A width of 0 is taken as 1.
  columns = std::max<size_t>(columns, 1);
  size_t start = 0;
  for (;;) {
    // A trailing line feed yields a last empty line, and empty text yields one empty line.
    const size_t end = text.find('\n', start);
    put_line(lines, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
             columns);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

namespace {

// The outer rectangle, border included.
struct BoxPlace {
  int32_t left, top, width, height;
};

// The whole rectangle is filled first so that nothing of the screen beneath shows inside the box.
void draw_border(rt::ScreenText& s, const BoxPlace& b) {
  const int32_t right = b.left + b.width - 1, bottom = b.top + b.height - 1;
  for (int32_t r = b.top; r <= bottom; ++r)
    for (int32_t c = b.left; c <= right; ++c) put(s, r, c, ' ', kBoxInk, kBoxPaper);
  for (int32_t c = b.left + 1; c < right; ++c) {
    put(s, b.top, c, kHorizontal, kBoxInk, kBoxPaper);
    put(s, bottom, c, kHorizontal, kBoxInk, kBoxPaper);
  }
  for (int32_t r = b.top + 1; r < bottom; ++r) {
    put(s, r, b.left, kVertical, kBoxInk, kBoxPaper);
    put(s, r, right, kVertical, kBoxInk, kBoxPaper);
  }
  put(s, b.top, b.left, kTopLeft, kBoxInk, kBoxPaper);
  put(s, b.top, right, kTopRight, kBoxInk, kBoxPaper);
  put(s, bottom, b.left, kBottomLeft, kBoxInk, kBoxPaper);
  put(s, bottom, right, kBottomRight, kBoxInk, kBoxPaper);
}

// Centred on the box's last row but one; the default button in the colours that mark it.
void draw_buttons(rt::ScreenText& s, const BoxPlace& b, const std::vector<Button>& buttons) {
  // Centred across the whole box width; the integer division puts an odd spare column on the
  // right.
  int32_t column = b.left + (b.width - buttons_width(buttons)) / 2;
  for (const Button& button : buttons) {
    put_text(s, b.top + b.height - 2, column, button.label,
             button.is_default ? kDefaultButtonInk : kBoxInk,
             button.is_default ? kDefaultButtonPaper : kBoxPaper);
    column += static_cast<int32_t>(button.label.size()) + kButtonGap;
  }
}

}  // namespace

void draw_message_box(rt::ScreenText& screen, const std::string& text, const std::string& caption,
                      host::MessageBoxButtons buttons) {
  const std::vector<Button> row_of_buttons = buttons_of(buttons);
  const int32_t widest =
      std::max(kNarrowestText, std::min(kWidestText, screen.columns - 2 * kBorderAndMargin));
  std::vector<std::string> lines = wrap_text(text, static_cast<size_t>(widest));
  // Leaves room for the five rows around the text; lines past that are dropped, and one line is
  // kept on any screen.
  const int32_t most_lines = std::max(1, screen.rows - kRowsAroundText);
  if (static_cast<int32_t>(lines.size()) > most_lines) lines.resize(static_cast<size_t>(most_lines));
  const std::string title = caption.empty() ? std::string() : " " + caption + " ";
  // Example: caption "Quit" gives title " Quit " (6), the OK button is 6, a 20-column text line
  // wins, so inner is 20 and the box is 24 wide.
  int32_t inner = std::max(buttons_width(row_of_buttons), static_cast<int32_t>(title.size()));
  for (const std::string& l : lines) inner = std::max(inner, static_cast<int32_t>(l.size()));
  inner = std::min(inner, widest);
  BoxPlace box{0, 0, inner + 2 * kBorderAndMargin, static_cast<int32_t>(lines.size()) + kRowsAroundText};
  // A box larger than the screen is pinned at 0 and clipped on the right or bottom.
  box.left = std::max(0, (screen.columns - box.width) / 2);
  box.top = std::max(0, (screen.rows - box.height) / 2);

  draw_border(screen, box);
  // The caption is cut to the inner width so that it never runs over the right corner.
  put_text(screen, box.top, box.left + kBorderAndMargin, title.substr(0, static_cast<size_t>(inner)),
           kBoxInk, kBoxPaper);
  // Text starts two rows down: below the top border and one blank row.
  for (size_t i = 0; i < lines.size(); ++i)
    put_text(screen, box.top + 2 + static_cast<int32_t>(i), box.left + kBorderAndMargin, lines[i],
             kBoxInk, kBoxPaper);
  draw_buttons(screen, box, row_of_buttons);
}

bool too_small(CellSize terminal, CellSize needed) {
  // Either size at zero or below counts as unknown, not as small.
  if (terminal.columns <= 0 || terminal.rows <= 0) return false;
  return terminal.columns < needed.columns || terminal.rows < needed.rows;
}

rt::ScreenText too_small_notice(CellSize terminal, CellSize needed) {
  rt::ScreenText notice;
  // At least 1 x 1 even for an unknown size; wrapped lines past the last row are dropped below.
  notice.columns = std::max(terminal.columns, 1);
  notice.rows = std::max(terminal.rows, 1);
  rt::TextCell blank;
  blank.matched = true;
  blank.ink = kNoticeInk;
  blank.paper = kNoticePaper;
  notice.cells.assign(static_cast<size_t>(notice.columns) * notice.rows, blank);
  const std::string text = "Marrowick needs a terminal of at least " + std::to_string(needed.columns) +
                           " x " + std::to_string(needed.rows) + " characters. This one is " +
                           std::to_string(terminal.columns) + " x " + std::to_string(terminal.rows) +
                           ": please make it larger.";
  const std::vector<std::string> lines = wrap_text(text, static_cast<size_t>(notice.columns));
  for (size_t i = 0; i < lines.size() && static_cast<int32_t>(i) < notice.rows; ++i)
    put_text(notice, static_cast<int32_t>(i), 0, lines[i], kNoticeInk, kNoticePaper);
  return notice;
}

}  // namespace frontend::terminal
