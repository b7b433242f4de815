/*
 * Reads composed frame pixels back as screen text. Each cell's pixels are split into at most two
 * colours, and the pattern of one colour is packed into one byte per glyph row. That key is looked
 * up in a per-height index built once from the built-in 8x8 and 8x16 glyph tables and shared by
 * all readers under one mutex. read_screen_rows sizes the grid from the font's cell geometry and
 * fills rows through read_cell_at and match_glyph, and the remaining helpers render results as
 * UTF-8 and standard colours.
 */
#include "runtime/display/screen_text.h"

#include <map>
#include <mutex>
#include <string>

#include "runtime/display/code_page_437.h"
#include "runtime/screen/fonts.h"

namespace rt {

namespace {

constexpr int32_t kCellWidth = 8;
constexpr int32_t kGlyphBytesPerRow = 8;  // the glyph tables keep one byte per pixel

using GlyphKey = std::string;  // one byte per glyph row

struct GlyphIndexes {
  std::mutex mutex;
  std::map<int32_t, std::map<GlyphKey, uint8_t>> by_height;
};

GlyphIndexes& glyph_indexes() {
  static GlyphIndexes* indexes = new GlyphIndexes;  // read by threads that outlive main
  return *indexes;
}

// Tables keep one byte per pixel, eight per row: 64 bytes a glyph at 8x8, 128 at 8x16. A 14-line
// cell takes rows 1..14 of the 16-line glyph, leaving out its first and last rows; any other
// height reads the 16-line glyph from the top.
const uint8_t* glyph_pixels(int32_t cell_height, int code) {
  switch (cell_height) {
    case 8: return glyphs_8x8() + code * 64;
    case 14: return glyphs_8x16() + code * 128 + kGlyphBytesPerRow;  // one row in
    default: return glyphs_8x16() + code * 128;
  }
}

// Same layout read_cell_at builds from a frame, leftmost pixel in bit 7: a row lit only in columns
// 0 and 7 becomes 0x81.
GlyphKey glyph_key(int32_t cell_height, int code) {
  const uint8_t* pixels = glyph_pixels(cell_height, code);
  GlyphKey key(static_cast<size_t>(cell_height), '\0');
  for (int32_t y = 0; y < cell_height; ++y)
    for (int32_t x = 0; x < kCellWidth; ++x)
      if (pixels[y * kGlyphBytesPerRow + x]) key[y] = static_cast<char>(key[y] | (0x80 >> x));
  return key;
}

// Built on first use per height and never changed after, so the returned reference stays usable
// once the lock is released. emplace keeps the first code for a key, so printable ASCII goes in
// first to win over codes of the same shape; among the rest the lowest code wins.
const std::map<GlyphKey, uint8_t>& glyph_index(int32_t cell_height) {
  GlyphIndexes& indexes = glyph_indexes();
  std::lock_guard<std::mutex> lock(indexes.mutex);
  auto found = indexes.by_height.find(cell_height);
  if (found != indexes.by_height.end()) return found->second;
  std::map<GlyphKey, uint8_t>& index = indexes.by_height[cell_height];
  for (int code = 32; code < 127; ++code) index.emplace(glyph_key(cell_height, code), code);
  for (int code = 0; code < 256; ++code)
    if (code < 32 || code >= 127) index.emplace(glyph_key(cell_height, code), code);
  return index;
}

// The sixteen standard colours of a text screen, for terminals.
constexpr uint32_t kStandardColors[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

const TextCell& ScreenText::cell(int32_t row, int32_t column) const {
  static const TextCell kBlank;
  // Out-of-range positions, and every position of an empty grid, give a shared blank instead of
  // reading past the vector.
  if (row < 1 || row > rows || column < 1 || column > columns) return kBlank;
  return cells[static_cast<size_t>(row - 1) * columns + (column - 1)];
}

std::string ScreenText::row_text(int32_t row) const {
  std::string line;
  for (int32_t c = 1; c <= columns; ++c) line.push_back(static_cast<char>(cell(row, c).code));
  // For a row of only spaces find_last_not_of gives npos, npos + 1 wraps to 0, and the whole line
  // is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::optional<uint8_t> match_glyph(int32_t cell_height, const uint8_t* rows) {
  if (cell_height != 8 && cell_height != 14 && cell_height != 16) return std::nullopt;
  const std::map<GlyphKey, uint8_t>& index = glyph_index(cell_height);
  auto found = index.find(GlyphKey(reinterpret_cast<const char*>(rows), static_cast<size_t>(cell_height)));
  if (found == index.end()) return std::nullopt;
  return found->second;
}

bool cell_geometry(uint32_t font, CellGeometry& out) {
  switch (font) {
    case 8: out = {8, 8, false}; return true;
    case 9: out = {16, 8, true}; return true;
    case 14: out = {8, 14, false}; return true;
    case 15: out = {16, 14, true}; return true;
    case 16: out = {8, 16, false}; return true;
    case 17: out = {16, 16, true}; return true;
    default: return false;
  }
}

FramePixels frame_pixels(const FrameSlot& frame) {
  return FramePixels{frame.pixels, frame.width, frame.height, frame.font, frame.paper};
}

void read_screen_rows(const FramePixels& frame, int32_t first, int32_t last, ScreenText& text) {
  CellGeometry g;
  const bool known = cell_geometry(frame.font, g);
  // An unknown font leaves g at its 8 by 16 defaults so the grid still gets a size; a 640 by 400
  // frame with font 9 (16 by 8 cells) gives 40 columns and 50 rows.
  const int32_t columns = frame.width / g.width, rows = frame.height / g.height;
  // Cells are reset only when the grid changes size, so rows outside first..last keep what an
  // earlier read left.
  if (text.columns != columns || text.rows != rows) {
    text.columns = columns;
    text.rows = rows;
    text.cells.assign(static_cast<size_t>(columns) * rows, TextCell{});
  }
  // A slot without pixels still yields a correctly sized, all-blank grid.
  if (frame.pixels == nullptr) return;
  const uint32_t* pixels = frame.pixels;
  const int32_t width = frame.width;
  auto at = [pixels, width](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; };
  // Clamped to the grid, so 1..INT32_MAX reads every row.
  for (int32_t row = std::max(first, 1); row <= std::min(last, rows); ++row) {
    for (int32_t column = 1; column <= columns; ++column) {
      TextCell& cell = text.cells[static_cast<size_t>(row - 1) * columns + (column - 1)];
      if (known) {
        cell = read_cell_at(at, (column - 1) * g.width, (row - 1) * g.height, g, frame.paper);
      } else {
        cell = TextCell{};
        cell.code = '?';
      }
    }
  }
}

ScreenText read_screen_text(const FramePixels& frame) {
  ScreenText text;
  read_screen_rows(frame, 1, INT32_MAX, text);
  return text;
}

ScreenText read_screen_text(const FrameSlot& frame) { return read_screen_text(frame_pixels(frame)); }

void append_utf8(char32_t c, std::string& out) {
  // UTF-8 by code point range, the lead byte carrying the length: U+00E9 gives 0xC3 0xA9.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string code_page_437_to_utf8(std::string_view codes) {
  std::string out;
  out.reserve(codes.size());
  for (char c : codes) append_utf8(kCodePage437[static_cast<uint8_t>(c)], out);
  return out;
}

int32_t nearest_standard_color(uint32_t argb) {
  // Alpha is ignored; only the three colour bytes are compared, by squared distance.
  auto channel = [](uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); };
  int32_t best = 0;
  int64_t best_distance = INT64_MAX;
  for (int32_t i = 0; i < 16; ++i) {
    int64_t distance = 0;
    for (int shift : {0, 8, 16}) {
      const int64_t d = channel(argb, shift) - channel(kStandardColors[i], shift);
      distance += d * d;
    }
    // Strict comparison keeps the lower index on a tie. For grey 0x808080 the distance to 0xAAAAAA
    // is 3 x 42 squared = 5292 and to 0x555555 is 3 x 43 squared = 5547, so index 7 wins.
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace rt
