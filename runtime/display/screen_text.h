// The screen as text: the character (code page 437) and the colours of every cell of
// what the display page shows, for text screens and graphics screens alike. Cells are
// read from a composed frame, matching each one against the glyphs of the font the page
// was composed with, so the reading is what the player sees and never races the script.
// Text front ends, the screen-reader text and the play tests all read the screen here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/refresh.h"

namespace rt {

struct TextCell {
  uint8_t code = ' ';  // a cell that matches no glyph: ' ', or '?' when any pixel is lit
  bool matched = false;
  uint32_t ink = 0;    // 0xAARRGGBB
  uint32_t paper = 0;
};

struct ScreenText {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<TextCell> cells;  // row by row

  const TextCell& cell(int32_t row, int32_t column) const;  // 1-based; a blank cell outside
  // The row's characters (code page 437 bytes), trailing spaces cut.
  std::string row_text(int32_t row) const;
};

// A frame's pixels and how they were composed.
struct FramePixels {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t font = 16;  // the built-in font handle of the page: 8, 9, 14, 15, 16 or 17
  uint32_t paper = 0xFF000000u;  // the page's background colour
};

// Every cell of the frame; a font that is not built in reads every cell as unmatched.
ScreenText read_screen_text(const FramePixels& frame);
ScreenText read_screen_text(const FrameSlot& frame);
// Only rows first..last (1-based, inclusive) are read; the others stay blank. For a
// reader that keeps the text of earlier frames and rereads the changed band.
void read_screen_rows(const FramePixels& frame, int32_t first, int32_t last, ScreenText& text);
FramePixels frame_pixels(const FrameSlot& frame);

// One cell of 8 (or 16, doubled) x cell height pixels at (x0, y0) of a picture whose
// pixels `at(x, y)` gives.
struct CellGeometry {
  int32_t width = 8;
  int32_t height = 16;
  bool doubled = false;  // each glyph pixel twice across
};
bool cell_geometry(uint32_t font, CellGeometry& out);  // false for a font not built in

// A cell of one colour is a space on paper of that colour, as text on a coloured bar
// is; with `solid_is_block` one of any colour but the paper is a full block (219).
template <typename PixelAt>
TextCell read_cell_at(const PixelAt& at, int32_t x0, int32_t y0, const CellGeometry& g,
                      uint32_t paper, bool solid_is_block = false);

// Text for people: each code as its Unicode character, in UTF-8.
std::string code_page_437_to_utf8(std::string_view codes);
void append_utf8(char32_t character, std::string& out);

// The index (0-15) of the nearest of the sixteen standard text colours.
int32_t nearest_standard_color(uint32_t argb);

// ---- the glyph match, used by the template above ------------------------------------
// The code whose glyph lights exactly the pixels set in `rows` (one byte per glyph row,
// the leftmost pixel in the highest bit); printable ASCII wins over the pictographs
// and accented letters that share its shape.
std::optional<uint8_t> match_glyph(int32_t cell_height, const uint8_t* rows);

template <typename PixelAt>
TextCell read_cell_at(const PixelAt& at, int32_t x0, int32_t y0, const CellGeometry& g,
                      uint32_t paper, bool solid_is_block) {
  constexpr uint8_t kFullBlock = 219;
  uint32_t colors[3] = {};
  int count = 0;
  for (int32_t y = 0; y < g.height && count < 3; ++y)
    for (int32_t x = 0; x < g.width && count < 3; ++x) {
      const uint32_t c = at(x0 + x, y0 + y);
      bool seen = false;
      for (int i = 0; i < count; ++i) seen = seen || colors[i] == c;
      if (!seen) colors[count++] = c;
    }
  TextCell cell;
  cell.paper = paper;
  if (count == 1) {
    cell.matched = true;
    cell.ink = colors[0];
    if (solid_is_block && colors[0] != paper) {
      cell.code = kFullBlock;
    } else {
      cell.code = ' ';
      cell.paper = colors[0];
    }
    return cell;
  }
  const bool lit = count > 1 || colors[0] != paper;
  cell.code = lit ? '?' : ' ';
  if (count != 2) return cell;
  // The paper colour decides first; without it, either colour may be the ink.
  const uint32_t first_ink = colors[0] == paper ? colors[1] : colors[0];
  const uint32_t second_ink = first_ink == colors[0] ? colors[1] : colors[0];
  const int32_t step = g.doubled ? 2 : 1;
  for (uint32_t ink : {first_ink, second_ink}) {
    uint8_t rows[16] = {};
    for (int32_t y = 0; y < g.height && y < 16; ++y)
      for (int32_t x = 0; x < 8; ++x)
        if (at(x0 + x * step, y0 + y) == ink) rows[y] = static_cast<uint8_t>(rows[y] | (0x80 >> x));
    if (std::optional<uint8_t> code = match_glyph(g.height, rows)) {
      cell.code = *code;
      cell.matched = true;
      cell.ink = ink;
      cell.paper = ink == colors[0] ? colors[1] : colors[0];
      return cell;
    }
  }
  return cell;
}

}  // namespace rt
