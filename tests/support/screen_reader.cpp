/*
 * Reads a character cell back from a text image, a pixel image or a composed 32-bit frame. Text
 * images hold two bytes per cell, character then attribute, and are decoded directly. Pixel images
 * (four bytes or one byte per pixel) and frames are cut into cells 8 pixels wide and passed to the
 * runtime's glyph matcher, with the paper colour deciding which colour counts as ink. The row
 * readers read cell by cell and cut trailing spaces.
 */
#include "tests/support/screen_reader.h"

#include "runtime/display/screen_text.h"
#include "runtime/screen/fonts.h"

namespace mw_test {
namespace {

// Every cell is 8 pixels wide; only its height depends on the font.
constexpr int32_t kCellWidth = 8;

CellReading reading_of(const rt::TextCell& cell) {
  CellReading reading;
  // An unmatched cell reads '?', whatever code the matcher left in it.
  reading.code = cell.matched ? cell.code : '?';
  reading.matched = cell.matched;
  reading.foreground = cell.ink;
  reading.background = cell.paper;
  return reading;
}

template <typename PixelAt>
CellReading read_pixel_cell(const PixelAt& at, int32_t x0, int32_t y0, int32_t cell_height,
                            uint32_t paper) {
  const rt::CellGeometry g{kCellWidth, cell_height, false};
  return reading_of(rt::read_cell_at(at, x0, y0, g, paper, true));
}

int32_t cell_height_of(const rt::Image& image) {
  int32_t height = rt::font_table_height(static_cast<int32_t>(image.font));
  // A font whose table gives no height falls back to 16-pixel cells, the same as the Frame
  // default.
  return height > 0 ? height : 16;
}

}  // namespace

CellReading read_cell(const rt::Image& image, int32_t row, int32_t column,
                      std::optional<uint32_t> paper) {
  CellReading reading;
  // Null storage, or a row or column below 1, gives the default reading: '?' and unmatched.
  if (image.pixels == nullptr || row < 1 || column < 1) return reading;
  if (image.is_text) {
    if (row > image.height || column > image.width) return reading;
    const uint8_t* cell =
        image.pixels + ((static_cast<size_t>(row) - 1) * image.width + (column - 1)) * 2;
    reading.code = cell[0];
    reading.matched = true;
    // Attribute bits 0-3 give the foreground, bit 7 adds 16 and bits 4-6 give the background, so
    // 0x9E reads as foreground 30, background 1.
    reading.foreground = (cell[1] & 15u) | ((cell[1] & 128u) ? 16u : 0u);
    reading.background = (cell[1] >> 4) & 7u;
    return reading;
  }
  int32_t cell_height = cell_height_of(image);
  int32_t x0 = (column - 1) * kCellWidth;
  int32_t y0 = (row - 1) * cell_height;
  // A cell that would reach past the right or bottom edge is not read, so it reads '?'.
  if (x0 + kCellWidth > image.width || y0 + cell_height > image.height) return reading;
  const uint32_t paper_color = paper.value_or(image.background);
  if (image.bytes_per_pixel == 4) {
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(image.pixels);
    auto at = [&image, pixels](int32_t x, int32_t y) { return pixels[y * image.width + x]; };
    return read_pixel_cell(at, x0, y0, cell_height, paper_color);
  }
  // Any pixel size other than four bytes is read one byte per pixel and widened to 32 bits.
  auto at = [&image](int32_t x, int32_t y) {
    return static_cast<uint32_t>(image.pixels[y * image.width + x]);
  };
  return read_pixel_cell(at, x0, y0, cell_height, paper_color);
}

std::vector<std::string> read_text_rows(const rt::Image& image, int32_t top, int32_t left,
                                        int32_t rows, int32_t columns,
                                        std::optional<uint32_t> paper) {
  std::vector<std::string> text;
  for (int32_t r = top; r < top + rows; ++r) {
    std::string line;
    for (int32_t c = left; c < left + columns; ++c)
      line.push_back(static_cast<char>(read_cell(image, r, c, paper).code));
    text.push_back(line);
  }
  return text;
}

std::string read_row(const rt::Image& image, int32_t row, std::optional<uint32_t> paper) {
  int32_t columns = image.is_text ? image.width : image.width / kCellWidth;
  std::string line = read_text_rows(image, row, 1, 1, columns, paper)[0];
  // When the whole row is spaces, find_last_not_of gives npos, npos + 1 wraps to 0, and the row
  // becomes empty.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

CellReading read_frame_cell(const Frame& frame, int32_t row, int32_t column, uint32_t paper) {
  int32_t x0 = (column - 1) * kCellWidth;
  int32_t y0 = (row - 1) * frame.cell_height;
  if (row < 1 || column < 1 || x0 + kCellWidth > frame.width ||
      y0 + frame.cell_height > frame.height)
    return CellReading{};
  auto at = [&frame](int32_t x, int32_t y) { return frame.pixels[y * frame.width + x]; };
  return read_pixel_cell(at, x0, y0, frame.cell_height, paper);
}

std::string read_frame_row(const Frame& frame, int32_t row, uint32_t paper) {
  std::string line;
  for (int32_t c = 1; c <= frame.width / kCellWidth; ++c)
    line.push_back(static_cast<char>(read_frame_cell(frame, row, c, paper).code));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace mw_test
