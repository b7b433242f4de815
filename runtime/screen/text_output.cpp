// Text output: the cursor, wrapping, scrolling and the control characters.
#include "runtime/screen/text_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "runtime/core/errors.h"
#include "runtime/core/low_memory.h"
#include "runtime/host/host.h"
#include "runtime/screen/drawing.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/screen_state.h"

namespace rt {
namespace {

// Each bell pauses output for this long, through the sleep set by set_bell_sleep when there is one
// and through the host's sleep otherwise.
constexpr int64_t kBellMilliseconds = 250;
// next_print_zone stops at columns 1, 15, 29 and so on, each one more than a multiple of this
// width.
constexpr int32_t kPrintZoneWidth = 14;
// print_tab tests cursor_x & (kTabStop - 1), so this must stay a power of two. Tab stops fall on
// columns 9, 17, 25 and so on.
constexpr int32_t kTabStop = 8;
constexpr uint8_t kSpace = 32;
// set_control_char_mode with this value makes control bytes print as glyphs. Any other value lets
// them act again.
constexpr int32_t kControlCharMode = 2;
// Cursor start and stop scan lines are accepted from 0 up to this value inclusive.
constexpr int32_t kLastCursorScanLine = 31;
// This is the height the start-up screen grows to, and the largest row that set_cursor_position
// accepts while that growth is still possible.
constexpr int32_t kTallestFirstScreen = 50;
constexpr int32_t kFirstScreenColumns = 80;
// Each cell is two bytes, the character and then its attribute, so page 0 holds 80 x 25 cells.
constexpr uint32_t kFirstScreenBytes = 80 * 25 * 2;  // page 0 of the start-up text screen

// These are the bytes act_on_control acts on. Any other byte is printed as a glyph.
enum ControlChar : uint8_t {
  BELL = 7,
  TAB = 9,
  LINE_FEED = 10,
  HOME = 11,
  FORM_FEED = 12,
  CARRIAGE_RETURN = 13,
  CURSOR_RIGHT = 28,
  CURSOR_LEFT = 29,
  CURSOR_UP = 30,
  CURSOR_DOWN = 31,
};

// This state is shared by every operation in the file. While either flag is set, control bytes are
// printed as glyphs instead of acting.
struct TextOutputState {
  bool control_chars_as_glyphs = false;
  bool key_labels_printing = false;
  // Null means the bell sleeps through the host.
  BellSleep bell_sleep = nullptr;
};

TextOutputState state;

// ---- the text grid ------------------------------------------------------------------

int32_t font_width(const Image& image) {
  // A font width below 1 from the table becomes 1, so columns() never divides by zero.
  return std::max<int32_t>(1, font_table_width(static_cast<int32_t>(image.font)));
}

int32_t font_height(const Image& image) {
  return std::max<int32_t>(1, font_table_height(static_cast<int32_t>(image.font)));
}

// A text image's width already counts cells, while a graphics image's width counts pixels. For
// example, 640 pixels with an 8-pixel font gives 80 columns.
int32_t columns(const Image& image) {
  return image.is_text ? image.width : image.width / font_width(image);
}

// For a graphics image this divides pixel height by glyph height, so 480 pixels with a 16-row font
// gives 30 rows and 350 with a 14-row font gives 25.
int32_t rows(const Image& image) {
  return image.is_text ? image.height : image.height / font_height(image);
}

bool is_page_storage_ready(const Image& image) {
  return image.pixels != nullptr && image.width > 0 && image.height > 0;
}

// Row and column are 1-based and each cell takes two bytes. For example, with a width of 80, row 2
// column 3 starts at byte (80 + 2) * 2 = 164.
uint8_t* cell_at(Image& image, int32_t row, int32_t column) {
  return image.pixels + (static_cast<size_t>(row - 1) * image.width + (column - 1)) * 2;
}

// Blank cells (character 32) over whole rows first_row..last_row, clamped to the grid.
void blank_text_rows(Image& image, int32_t first_row, int32_t last_row, uint8_t attribute) {
  // Rows outside 1..height are dropped, so callers may pass window bounds or the image height as
  // they are.
  first_row = std::max(first_row, 1);
  last_row = std::min<int32_t>(last_row, image.height);
  for (int32_t row = first_row; row <= last_row; ++row) {
    uint8_t* cell = cell_at(image, row, 1);
    for (int32_t i = 0; i < image.width; ++i) {
      cell[2 * i] = kSpace;
      cell[2 * i + 1] = attribute;
    }
  }
}

// Whole pixel rows of text rows first_row..last_row in the colour, without blending.
void fill_text_pixel_rows(Image& image, int32_t first_row, int32_t last_row, uint32_t colour) {
  // Text row r covers pixel rows (r-1)*fh through r*fh-1. With fh 16, rows 2..3 fill pixel rows
  // 16..47.
  int32_t fh = font_height(image);
  fill_rect_opaque(image, 0, (first_row - 1) * fh, image.width - 1, last_row * fh - 1, colour);
}

// This returns null when an error is pending, when nothing is selected as destination, or when its
// storage is not ready. Every public operation below then does nothing.
Image* output_image() {
  if (error_pending()) return nullptr;
  Image* image = destination();
  if (image == nullptr || !is_page_storage_ready(*image)) return nullptr;
  return image;
}

// ---- scrolling and glyphs ------------------------------------------------------------

// One block move of the window's rows and one fill of the freed row.
void scroll_window(Image& image) {
  // The window is clipped to the image's real rows, and a window that is empty after clipping
  // scrolls nothing.
  int32_t top = std::max<int32_t>(image.text_top, 1);
  int32_t bottom = std::min<int32_t>(image.text_bottom, rows(image));
  if (bottom < top) return;
  if (image.is_text) {
    // Rows top+1..bottom move up one row, which is bottom - top rows (24 for a 1..25 window). The
    // bottom row is then blanked in the current colours. memmove is used because source and target
    // overlap.
    size_t row_bytes = static_cast<size_t>(image.width) * 2;
    std::memmove(cell_at(image, top, 1), cell_at(image, top + 1, 1),
                 static_cast<size_t>(bottom - top) * row_bytes);
    blank_text_rows(image, bottom, bottom, text_attribute(image.foreground, image.background));
    return;
  }
  // On a graphics image a text row is font_height whole pixel rows, so the move is done in those
  // units and the freed row is filled with the background.
  size_t row_bytes = static_cast<size_t>(image.width) * image.bytes_per_pixel;
  size_t text_row_bytes = row_bytes * font_height(image);
  uint8_t* window = image.pixels + (top - 1) * text_row_bytes;
  std::memmove(window, window + text_row_bytes, static_cast<size_t>(bottom - top) * text_row_bytes);
  fill_text_pixel_rows(image, bottom, bottom, image.background);
}

// The cursor goes to column 1 of the next row. Stepping past the window bottom scrolls the window
// and leaves the cursor on its bottom row.
void advance_line_on(Image& image) {
  image.cursor_y = static_cast<int16_t>(image.cursor_y + 1);
  image.cursor_x = 1;
  if (image.cursor_y > image.text_bottom) {
    scroll_window(image);
    image.cursor_y = image.text_bottom;
  }
}

// The glyph rows of a code in a graphics image's font; the double-width and loaded fonts
// have no table of their own here, so they borrow the built-in set of their height.
const uint8_t* glyph_rows(const Image& image, uint8_t code, int32_t& height) {
  // The tables hold one byte per pixel, eight per glyph row: 64 bytes a code in the 8x8 set and
  // 128 in the 8x16 set. For height 14 the first row of the 16-row glyph is skipped. Any other
  // height gives null, and no glyph is drawn.
  height = font_height(image);
  switch (height) {
    case 8: return glyphs_8x8() + code * 64;
    case 14: return glyphs_8x16() + code * 128 + 8;
    case 16: return glyphs_8x16() + code * 128;
    default: return nullptr;
  }
}

void put_glyph_on(Image& image, int32_t code) {
  // A cursor outside the grid draws nothing and does not move here. Wrapping is left to
  // print_character.
  if (image.cursor_x < 1 || image.cursor_y < 1 || image.cursor_x > columns(image) ||
      image.cursor_y > rows(image))
    return;
  uint8_t c = static_cast<uint8_t>(code);
  if (image.is_text) {
    uint8_t* cell = cell_at(image, image.cursor_y, image.cursor_x);
    cell[0] = c;
    cell[1] = text_attribute(image.foreground, image.background);
    return;
  }
  int32_t height = 0;
  const uint8_t* glyph = glyph_rows(image, c, height);
  if (glyph == nullptr) return;
  // Only 8 pixel columns are drawn, but cells are spaced by the font width.
  int32_t x0 = (image.cursor_x - 1) * font_width(image);
  int32_t y0 = (image.cursor_y - 1) * height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < 8; ++x)
      put_pixel(image, x0 + x, y0 + y, glyph[y * 8 + x] ? image.foreground : image.background);
}

// ---- printing -----------------------------------------------------------------------

struct PrintRun {
  Image& image;
  int32_t columns;
  bool last_byte;
  bool line_end;
  bool ended_on_new_line;
};

// Past the last column the cursor wraps, unless this is the last byte and no line end follows. In
// that case it stays in the last column with cursor_held set, and the owed line break is taken by
// the next print. For example, 80 characters on 80 columns without a line end leave the cursor
// held at column 80.
void print_character(PrintRun& run, uint8_t c) {
  Image& image = run.image;
  put_glyph_on(image, c);
  image.cursor_x = static_cast<int16_t>(image.cursor_x + 1);
  run.ended_on_new_line = false;
  if (image.cursor_x > run.columns) {
    if (run.last_byte && !run.line_end) {
      image.cursor_x = static_cast<int16_t>(run.columns);
      image.cursor_held = 1;
    } else {
      advance_line_on(image);
      run.ended_on_new_line = true;
    }
  }
}

// Spaces up to the next column of the form 8k + 1. The tab stops early once the line is
// full and its end is owed: the cursor then stays in the last column for good. A line
// narrower than a tab stop has no such column after its first, so there the tab ends
// where it wrapped, in column 1 of the next line, instead of wrapping for ever.
void print_tab(PrintRun& run) {
  Image& image = run.image;
  for (;;) {
    // This is decided before the space moves the cursor, so a tab always prints at least one
    // space. From column 1 it prints 8 spaces and stops at column 9; from column 9 it goes on to
    // 17.
    bool again = (image.cursor_x & (kTabStop - 1)) != 0;
    print_character(run, kSpace);
    if (!again || image.cursor_held) return;
    // With 5 columns, for example, column 9 never exists, so the tab stops after its first wrap.
    if (run.ended_on_new_line && run.columns < kTabStop) return;
  }
}

void bell() {
  if (state.bell_sleep != nullptr) state.bell_sleep(kBellMilliseconds);
  else host::sleep_milliseconds(kBellMilliseconds);
}

// At or past the last column on or below the window bottom nothing happens, so this never scrolls.
// Otherwise the cursor moves right, wrapping to column 1 of the next row.
void cursor_right(Image& image, int32_t c) {
  if (image.cursor_y >= image.text_bottom && image.cursor_x >= c) return;
  image.cursor_x = static_cast<int16_t>(image.cursor_x + 1);
  if (image.cursor_x > c) {
    image.cursor_y = static_cast<int16_t>(image.cursor_y + 1);
    image.cursor_x = 1;
  }
}

// At column 1 on the window's top row, or below the window, nothing happens. Otherwise the cursor
// moves left, wrapping to the last column of the row above.
void cursor_left(Image& image, int32_t c) {
  bool inside_below_top = image.cursor_y != image.text_top && image.cursor_y <= image.text_bottom;
  if (!inside_below_top && image.cursor_x == 1) return;
  image.cursor_x = static_cast<int16_t>(image.cursor_x - 1);
  if (image.cursor_x < 1) {
    image.cursor_y = static_cast<int16_t>(image.cursor_y - 1);
    image.cursor_x = static_cast<int16_t>(c);
  }
}

// True when c acted as a control character.
bool act_on_control(PrintRun& run, uint8_t c) {
  Image& image = run.image;
  switch (c) {
    case BELL: bell(); return true;
    case TAB: print_tab(run); return true;
    case LINE_FEED:
    // Both move to column 1 of the next row and scroll at the window bottom.
    case CARRIAGE_RETURN: advance_line_on(image); return true;
    case HOME:
      image.cursor_x = 1;
      image.cursor_y = image.text_top;
      return true;
    // With no flags, clear_screen uses the background colour and its default method, and it puts
    // the cursor on the window's top row.
    case FORM_FEED: clear_screen(0, 0, 0); return true;
    case CURSOR_RIGHT: cursor_right(image, run.columns); return true;
    case CURSOR_LEFT: cursor_left(image, run.columns); return true;
    // Up and down only move within the window and never scroll.
    case CURSOR_UP:
      if (image.text_top < image.cursor_y && image.cursor_y <= image.text_bottom)
        image.cursor_y = static_cast<int16_t>(image.cursor_y - 1);
      return true;
    case CURSOR_DOWN:
      if (image.text_top <= image.cursor_y && image.cursor_y < image.text_bottom)
        image.cursor_y = static_cast<int16_t>(image.cursor_y + 1);
      return true;
    default: return false;
  }
}

// A cursor held from the last print first takes its owed line break when bytes follow. With no
// bytes and a line end, the hold is dropped and the line end below takes that break instead.
void print_bytes(Image& image, const uint8_t* bytes, int32_t length, bool line_end) {
  if (image.cursor_held) {
    if (length > 0) {
      image.cursor_held = 0;
      advance_line_on(image);
    } else if (line_end) {
      image.cursor_held = 0;
    }
  }
  bool controls_act = !state.control_chars_as_glyphs && !state.key_labels_printing;
  PrintRun run{image, columns(image), false, line_end, false};
  for (int32_t i = 0; i < length; ++i) {
    run.last_byte = i == length - 1;
    // This is reset for each byte, so the final check only sees whether the last byte itself
    // wrapped.
    run.ended_on_new_line = false;
    uint8_t c = bytes[i];
    if (controls_act && act_on_control(run, c)) continue;
    print_character(run, c);
  }
  // This avoids a double break. For example, 80 characters with a line end on 80 columns wrap on
  // the last byte, and no second blank line follows.
  if (line_end && !run.ended_on_new_line) advance_line_on(image);
}

// A font value below 32 counts 8 pixels per character, and others use the font's width, so 10
// characters measure 80 pixels. The 64-bit result keeps long strings from overflowing.
int64_t print_width_on(const Image& image, int32_t length) {
  if (length <= 0) return 0;
  int64_t glyph_width = image.font < 32 ? 8 : font_width(image);
  return glyph_width * length;
}

// A null string, null data or a negative length all count as 0.
int32_t string_length(const StringValue* s) {
  return s == nullptr || s->data == nullptr ? 0 : std::max<int32_t>(0, s->length);
}

// ---- clearing -----------------------------------------------------------------------

void clear_graphics(Image& image, int32_t method, uint32_t colour) {
  // Method 2 fills only the pixel rows of the text window.
  if (method == 2) {
    fill_text_pixel_rows(image, image.text_top, image.text_bottom, colour);
    return;
  }
  // Only the viewport is filled when a method other than 0 is used and a coordinate mode is set.
  // Otherwise the whole image is filled.
  bool viewport_only = method != 0 && image.coordinate_mode != 0;
  if (viewport_only)
    fill_rect_opaque(image, image.view_x1, image.view_y1, image.view_x2, image.view_y2, colour);
  else
    fill_rect_opaque(image, 0, 0, image.width - 1, image.height - 1, colour);
  // The graphics cursor goes to the middle of the viewport, in the caller's coordinates.
  float middle_x = static_cast<float>((image.view_x2 - image.view_x1 + 1) / 2);
  // This is integer division before the conversion, so a 0..639 viewport gives 320.
  float middle_y = static_cast<float>((image.view_y2 - image.view_y1 + 1) / 2);
  // In coordinate mode 2 the pixel middle is mapped back through the scale as (p - offset) /
  // scale.
  if (image.coordinate_mode == 2) {
    middle_x = (middle_x - image.scale_offset_x) / image.scale_x;
    middle_y = (middle_y - image.scale_offset_y) / image.scale_y;
  }
  image.graphics_x = middle_x;
  image.graphics_y = middle_y;
}

// With no method, the window rows and the image's last row are blanked. Method 0 blanks every row,
// and method 2 only the window. Method 1 leaves the cells as they are, and the caller still resets
// the cursor.
void clear_text(Image& image, int32_t method, uint32_t colour, bool method_given) {
  // The clear colour becomes the background of the attribute, and the foreground is kept.
  uint8_t attribute = text_attribute(image.foreground, colour);
  if (!method_given) {
    blank_text_rows(image, image.text_top, image.text_bottom, attribute);
    blank_text_rows(image, image.height, image.height, attribute);
  } else if (method == 0) {
    blank_text_rows(image, 1, image.height, attribute);
  } else if (method == 2) {
    blank_text_rows(image, image.text_top, image.text_bottom, attribute);
  }
}

// ---- colours ------------------------------------------------------------------------

struct ColorLimits {
  // Values must be below these limits. Zero marks a mode set_color refuses.
  uint64_t foreground;  // exclusive; 0 when the mode is not known
  uint64_t background;
};

// This is 2^32, so any uint32_t value is below it.
constexpr uint64_t kAnyValue = uint64_t{1} << 32;

// For example, mode 0 accepts foreground 0..31 and background 0..15.
ColorLimits color_limits(uint16_t mode) {
  switch (mode) {
    case 0: return {32, 16};
    case 1: return {16, kAnyValue};
    case 2: return {2, 16};
    case 7: case 8: case 12: return {16, 16};
    case 9: return {16, 64};
    case 10: return {4, 9};
    case 11: return {2, 2};
    case 13: case 256: return {256, 256};
    case 32: return {kAnyValue, kAnyValue};
    default: return {0, 0};
  }
}

// Images without a palette skip the write.
void set_palette_entry(Image& image, int32_t index, uint32_t colour) {
  if (image.palette != nullptr) image.palette[index] = colour;
}

// Depending on the mode, colours are either stored on the image or written into palette entries.
// In mode 0 only the low three bits of the background are kept, so 13 becomes 5. In mode 1 the
// background's low bit picks entries 1..3 as vga_color 3, 5 and 7 when it is odd, or 2, 4 and 6
// when it is even.
void apply_colors(Image& image, uint32_t fg, uint32_t bg, bool fg_given, bool bg_given) {
  switch (image.mode) {
    case 0:
      if (fg_given) image.foreground = fg;
      if (bg_given) image.background = bg & 7;
      return;
    case 1:
      if (fg_given) set_palette_entry(image, 0, vga_color(static_cast<int32_t>(fg)));
      if (bg_given)
        for (int32_t i = 1; i <= 3; ++i)
          set_palette_entry(image, i, vga_color((bg & 1) ? 2 * i + 1 : 2 * i));
      return;
    case 2: case 7: case 8: case 9: case 10:
      if (fg_given) image.foreground = fg;
      if (!bg_given) return;
      if (image.mode == 9) set_palette_entry(image, 0, ega_color(static_cast<int32_t>(bg)));
      else if (image.mode == 10) set_palette_entry(image, 4, bg);
      else set_palette_entry(image, 0, vga_color(static_cast<int32_t>(bg)));
      return;
    default:
      if (fg_given) image.foreground = fg;
      if (bg_given) image.background = bg;
      return;
  }
}

// ---- the cursor ---------------------------------------------------------------------

template <typename Apply>
void for_each_page(Apply apply) {
  // Only slots below the high-water mark can have been handed out. Of those, valid records flagged
  // IS_PAGE are visited.
  int32_t top = image_high_water();
  for (int32_t slot = 0; slot < top; ++slot) {
    Image* page = image_record(slot);
    if (page != nullptr && page->valid && (page->flags & IS_PAGE)) apply(*page);
  }
}

// The start-up text screen may be addressed below its 25th row once: it then becomes
// 80 x 50 with the old 25 rows still shown as its top half.
bool grow_first_screen(Image*& image) {
  // set_text_dimensions rebuilds the screen, so page 0's cells are copied out of low memory first
  // and written back afterwards. That keeps the old 25 rows in the top half. The colours are
  // carried over the same way.
  std::array<uint8_t, kFirstScreenBytes> saved;
  std::memcpy(saved.data(), low_memory_at(kTextVideoMemory), saved.size());
  uint32_t foreground = image->foreground;
  uint32_t background = image->background;
  set_text_dimensions(0, kFirstScreenColumns, kTallestFirstScreen, 3);
  // The error raised by the resize stays pending, and the caller stops.
  if (error_pending()) return false;
  std::memcpy(low_memory_at(kTextVideoMemory), saved.data(), saved.size());
  // The rebuilt screen is fetched again and handed back through the reference, because the
  // caller's old pointer may no longer name the destination.
  image = destination();
  if (image == nullptr) return false;
  image->foreground = foreground;
  image->background = background;
  return true;
}

// Both bounds are inclusive.
bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

// ---- operations -----------------------------------------------------------------------

void print_text(StringValue* s, int32_t line_end) {
  // A string of length 0 is passed as null bytes with length 0, so only the line end acts.
  Image* image = output_image();
  if (image == nullptr) return;
  print_bytes(*image, string_length(s) ? s->data : nullptr, string_length(s), line_end != 0);
}

// When the item would not fit on the rest of the line, a new line is started first. This is
// skipped when the cursor is held or already at column 1, where a break would not help. For
// example, at column 75 of 80, a 10-character string needs 84 and breaks the line.
void ensure_item_fits(StringValue* s) {
  Image* image = output_image();
  if (image == nullptr || image->cursor_held || image->cursor_x == 1) return;
  int64_t length = string_length(s);
  int64_t needed = image->is_text
                       ? length + image->cursor_x - 1
                       : int64_t{font_width(*image)} * (image->cursor_x - 1) +
                             print_width_on(*image, static_cast<int32_t>(length));
  if (image->width < needed) advance_line_on(*image);
}

// A held cursor just takes its owed line break, since column 1 is already a zone start.
void next_print_zone() {
  Image* image = output_image();
  if (image == nullptr) return;
  if (image->cursor_held) {
    advance_line_on(*image);
    image->cursor_held = 0;
    return;
  }
  // This is static so the one-byte buffer outlives every call that points at it.
  static const uint8_t space = kSpace;
  int32_t c = columns(*image);
  print_bytes(*image, &space, 1, false);
  // Spaces go on until a wrap, a zone start with at least 14 columns left, or the last column. On
  // 80 columns, from column 3 this stops at 15. From 60 it passes 71, where only 10 columns
  // remain, and stops at 80.
  while (image->cursor_x != 1 &&
         ((image->cursor_x - 1) % kPrintZoneWidth != 0 || image->cursor_x > c - 13) &&
         image->cursor_x < c)
    print_bytes(*image, &space, 1, false);
}

void advance_line() {
  Image* image = output_image();
  if (image != nullptr) advance_line_on(*image);
}

void put_glyph(int32_t code) {
  Image* image = output_image();
  if (image != nullptr) put_glyph_on(*image, code);
}

void clear_screen(int32_t method, uint32_t colour, int32_t flags) {
  Image* image = output_image();
  if (image == nullptr) return;
  // Both the colour and the method are checked before anything changes, so a refused call leaves
  // the image untouched.
  bool method_given = flags & CLEAR_METHOD_GIVEN;
  bool palette_image = !image->is_text && image->bytes_per_pixel == 1;
  // With no colour given, the current background is used. A palette image refuses a colour above
  // its color_mask.
  if (!(flags & CLEAR_COLOR_GIVEN)) colour = image->background;
  else if (palette_image && colour > image->color_mask) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  if (method_given && !in_range(method, 0, 2)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  image->cursor_y = image->text_top;
  image->cursor_x = 1;
  image->draw_angle = 0.0;
  image->draw_scale = 1.0;
  if (image->is_text) {
    clear_text(*image, method, colour, method_given);
    if (!method_given || method == 0) redraw_key_labels();
    return;
  }
  // Graphics with no method given behave as method 1.
  clear_graphics(*image, method_given ? method : 1, colour);
  // Key labels are redrawn after every clear except text methods 1 and 2 and graphics method 2.
  if (!method_given || method != 2) redraw_key_labels();
}

void set_color(uint32_t fg, uint32_t bg, uint32_t third, int32_t flags) {
  Image* image = output_image();
  // A call with no arguments given does nothing.
  if (image == nullptr || flags == 0) return;
  bool fg_given = flags & COLOR_FOREGROUND_GIVEN;
  bool bg_given = flags & COLOR_BACKGROUND_GIVEN;
  ColorLimits limits = color_limits(image->mode);
  // A mode with no limits is refused, and so is a third value in any mode other than 0.
  if (limits.foreground == 0 || ((flags & COLOR_THIRD_GIVEN) && image->mode != 0) ||
      (fg_given && fg >= limits.foreground) || (bg_given && bg >= limits.background)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  apply_colors(*image, fg, bg, fg_given, bg_given);
}

void set_cursor_position(int32_t row, int32_t column, int32_t visible, int32_t start,
                         int32_t stop, uint32_t flags) {
  Image* image = output_image();
  if (image == nullptr) return;
  bool row_given = flags & CURSOR_ROW_GIVEN;
  bool column_given = flags & CURSOR_COLUMN_GIVEN;
  // Everything that can be refused is checked before the first screen may be rebuilt.
  if (((flags & CURSOR_VISIBLE_GIVEN) && !in_range(visible, 0, 1)) ||
      ((flags & CURSOR_START_GIVEN) && !in_range(start, 0, kLastCursorScanLine)) ||
      ((flags & CURSOR_STOP_GIVEN) && !in_range(stop, 0, kLastCursorScanLine)) ||
      (column_given && !in_range(column, 1, columns(*image)))) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  if (row_given) {
    int32_t last_row = rows(*image);
    // The image's last row may always be named. Any other row below the window is only allowed
    // once, while the start-up screen can still grow.
    bool outside_window = row > image->text_bottom && row != last_row;
    if (row < image->text_top || (outside_window && !first_screen_pending())) {
      raise_error(kErrIllegalFunctionCall);
      return;
    }
    if (outside_window) {
      // The pending flag is cleared before growing, so the growth is tried at most once, even when
      // the row is above 50 and refused.
      clear_first_screen_pending();
      if (row > kTallestFirstScreen) {
        raise_error(kErrIllegalFunctionCall);
        return;
      }
      if (!grow_first_screen(image)) return;
      // The row and column are checked again against the grid of the rebuilt screen.
      if (!in_range(row, image->text_top, rows(*image)) ||
          (column_given && !in_range(column, 1, columns(*image)))) {
        raise_error(kErrIllegalFunctionCall);
        return;
      }
    }
    image->cursor_y = static_cast<int16_t>(row);
    // An explicit position drops any owed line break.
    image->cursor_held = 0;
  }
  if (column_given) {
    image->cursor_x = static_cast<int16_t>(column);
    image->cursor_held = 0;
  }
  if (!row_given && !column_given && image->cursor_held) image->cursor_held = 2;
  bool is_page = image->flags & IS_PAGE;
  // When the image is a page, visibility and cursor shape are copied to every page, so all pages
  // show the same cursor.
  if (flags & CURSOR_VISIBLE_GIVEN) {
    uint8_t shown = visible ? 1 : 0;
    image->cursor_visible = shown;
    if (is_page) for_each_page([&](Image& page) { page.cursor_visible = shown; });
  }
  if (flags & CURSOR_START_GIVEN) image->cursor_start = static_cast<uint8_t>(start);
  if (flags & CURSOR_STOP_GIVEN) image->cursor_stop = static_cast<uint8_t>(stop);
  if ((flags & (CURSOR_START_GIVEN | CURSOR_STOP_GIVEN)) && is_page) {
    uint8_t first = image->cursor_start, last = image->cursor_stop;
    for_each_page([&](Image& page) {
      page.cursor_start = first;
      page.cursor_stop = last;
    });
  }
}

// A held cursor reports where its owed break will put it: the next row, or the window bottom when
// the break will scroll. Held at row 10 of a 1..25 window, it reports 11.
int32_t get_cursor_row() {
  Image* image = output_image();
  if (image == nullptr) return 0;
  if (!image->cursor_held) return image->cursor_y;
  return image->cursor_y < image->text_bottom ? image->cursor_y + 1 : image->text_bottom;
}

int32_t get_cursor_column() {
  Image* image = output_image();
  if (image == nullptr) return 0;
  // A held cursor's owed break puts it in column 1.
  return image->cursor_held ? 1 : image->cursor_x;
}

void set_text_window(int32_t top, int32_t bottom, int32_t given) {
  Image* image = output_image();
  if (image == nullptr) return;
  int32_t last_row = rows(*image);
  // With no bounds given, the window covers the whole grid.
  if (!given) {
    top = 1;
    // An image shorter than one glyph has no whole row; like a fresh image it keeps a
    // window of one row, so the cursor never goes above row 1.
    bottom = std::max(last_row, 1);
  } else if (!(1 <= top && top <= bottom && bottom <= last_row)) {
    // Bounds must satisfy 1 <= top <= bottom <= rows.
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  // Any new window puts the cursor at its top-left cell and drops the hold.
  image->text_top = static_cast<int16_t>(top);
  image->text_bottom = static_cast<int16_t>(bottom);
  image->cursor_held = 0;
  image->cursor_x = 1;
  image->cursor_y = image->text_top;
}

void set_control_char_mode(int32_t mode) {
  // A pending error leaves the mode unchanged.
  if (error_pending()) return;
  state.control_chars_as_glyphs = mode == kControlCharMode;
}

int32_t print_width(StringValue* s, int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  // The image reference is resolved against the current destination, and errors from resolving
  // stop the call here.
  int32_t slot = resolve_image_ref(image_ref, given != 0, destination_slot());
  if (error_pending()) return 0;
  Image* image = image_record(slot);
  if (image == nullptr || !image->valid) return 0;
  // Measuring text on a text image is refused, since only graphics images have pixel widths here.
  if (image->is_text) {
    raise_error(kErrIllegalFunctionCall);
    return 0;
  }
  int64_t width = print_width_on(*image, string_length(s));
  // Widths above the int32_t range come back as its maximum.
  return static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max()));
}

void set_key_labels_printing(bool printing) { state.key_labels_printing = printing; }

// Null restores the host's sleep for the bell.
void set_bell_sleep(BellSleep sleep) { state.bell_sleep = sleep; }

}  // namespace rt
