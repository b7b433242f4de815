/*
 * Exercises the screen state calls (mode selection, text dimensions, page copies and page
 * switches), each test starting from the fixture's fresh start-up screen. Most tests act and then
 * read page records back through page_slot and image_record. Others compare a ScreenSnapshot taken
 * before and after a call, to show that a refused call left every record, page table entry and
 * selection as it was. Errors come from the pending-error word, and take_error clears it because
 * every call returns at once while an error is pending. Two tests swap the storage allocator so
 * that a rebuild fails part way, and they restore it with nullptr before asserting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "runtime/core/low_memory.h"
#include "runtime/screen/display_sync.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/screen_state.h"
#include "tests/runtime/screen/screen_fixture.h"

namespace rt::test {
namespace {

// Flag bits for set_screen_mode's last argument. The tests OR them together, as in kMode |
// kActive, to mark which of the mode, active page and visual page arguments are given.
constexpr int32_t kMode = 1, kActive = 4, kVisual = 8;

// page_slot maps a page number to an image slot. After a failed rebuild it yields slot 0, so this
// can return the record of slot 0 rather than a page.
Image* page(int32_t n) { return image_record(page_slot(n)); }
// True when the image's pixels point into the emulated text video memory at that byte offset. Such
// a page shares that memory instead of owning its own storage.
bool in_video_memory(const Image* image, uint32_t offset) {
  return image->pixels == low_memory_at(kTextVideoMemory + offset);
}

using ScreenStateTest = ScreenTest;

// The start-up screen leaves slots 0 and 1 invalid and builds eight 80 x 25 text pages that share
// video memory without owning it. Page 0 is destination, source and display, and every cell of
// video memory holds the same start-up value.
TEST_F(ScreenStateTest, StartUpGivesEightTextPagesInVideoMemory) {
  EXPECT_TRUE(first_screen_pending());
  EXPECT_EQ(image_record(0)->valid, 0);
  EXPECT_EQ(image_record(1)->valid, 0);
  ASSERT_EQ(page_table_length(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    const Image* p = page(i);
    EXPECT_EQ(p->width, 80);
    EXPECT_EQ(p->height, 25);
    EXPECT_EQ(p->font, 16u);
    EXPECT_EQ(p->flags & IS_PAGE, IS_PAGE);
    EXPECT_EQ(p->flags & OWNS_PIXELS, 0u);
    // Pages are 4096 bytes apart, so page 7 starts 28672 bytes in.
    EXPECT_TRUE(in_video_memory(p, i * 4096)) << "page " << i;
  }
  const Image* zero = page(0);
  EXPECT_EQ(zero->is_text, 1);
  EXPECT_EQ(zero->cursor_visible, 0);
  EXPECT_EQ(zero->foreground, 7u);
  EXPECT_EQ(zero->text_bottom, 24);
  EXPECT_EQ(zero->palette[7], vga_color(7) );
  EXPECT_EQ(destination(), zero);
  EXPECT_EQ(source(), zero);
  EXPECT_EQ(display_page(), zero);
  // Steps two bytes at a time so that each check reads one whole cell.
  for (uint32_t i = 0; i < kTextVideoMemorySize; i += 2) {
    ASSERT_EQ(low_memory_read_u16(kTextVideoMemory + i), 0x0720) << i;
  }
}

// Leaving the start-up text screen for mode 12 ends the first-screen state. It replaces the eight
// text pages with one 640 x 480 page of 4-bit colour, stored one byte per pixel, with the text
// window on rows 1-29 and the cursor at home.
TEST_F(ScreenStateTest, Mode12FromStartUpScreen) {
  select_mode(12);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_FALSE(first_screen_pending());
  EXPECT_EQ(page_table_length(), 1);
  const Image* zero = page(0);
  EXPECT_EQ(zero->width, 640);
  EXPECT_EQ(zero->height, 480);
  EXPECT_EQ(zero->bytes_per_pixel, 1);
  EXPECT_EQ(zero->bits_per_pixel, 4);
  EXPECT_EQ(zero->color_mask, 15u);
  EXPECT_EQ(zero->foreground, 15u);
  EXPECT_EQ(zero->background, 0u);
  EXPECT_EQ(zero->draw_color, 15u);
  EXPECT_EQ(zero->font, 16u);
  EXPECT_EQ(zero->text_top, 1);
  EXPECT_EQ(zero->text_bottom, 29);
  EXPECT_EQ(zero->cursor_x, 1);
  EXPECT_EQ(zero->cursor_y, 1);
  EXPECT_EQ(zero->graphics_x, 320.0f);
  EXPECT_EQ(zero->view_y2, 479);
  // Unlike the text pages, page 0 of a graphics mode owns both its palette and its pixels.
  EXPECT_EQ(zero->flags, uint32_t{OWNS_PALETTE | IS_PAGE | OWNS_PIXELS});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(zero->palette[i], vga_color(i)) << i;
  // Only the first 16 palette entries are filled; entry 16 stays zero.
  EXPECT_EQ(zero->palette[16], 0u);
  EXPECT_EQ(display_page(), zero);
  EXPECT_EQ(destination(), zero);
  // The eight text pages went back to the free list; page 0 took one of them.
  EXPECT_EQ(free_slot_count(), 7);
}

// Copying to a page that does not exist yet creates it with page 0's shape and mode, pointing at
// page 0's palette without OWNS_PALETTE. Pixel i holds i % 16, so after the copy back pixel 5
// reads 5 and the last pixel reads 307199 % 16 = 15.
TEST_F(ScreenStateTest, CopyPageCreatesPageOneSharingThePalette) {
  select_mode(12);
  Image* zero = page(0);
  for (int i = 0; i < 640 * 480; ++i) zero->pixels[i] = static_cast<uint8_t>(i % 16);
  copy_page(0, 1);
  ASSERT_EQ(pending_error(), 0u);
  Image* one = page(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->width, 640);
  EXPECT_EQ(one->height, 480);
  EXPECT_EQ(one->mode, 12);
  EXPECT_EQ(one->palette, zero->palette);
  EXPECT_EQ(one->flags, uint32_t{IS_PAGE | OWNS_PIXELS});
  EXPECT_EQ(std::memcmp(one->pixels, zero->pixels, 640 * 480), 0);

  // Copying back restores the pixels but not the cursor.
  std::memset(zero->pixels, 9, 640 * 480);
  zero->cursor_x = 17;
  zero->cursor_y = 4;
  copy_page(1, 0);
  EXPECT_EQ(zero->pixels[5], 5);
  EXPECT_EQ(zero->pixels[640 * 480 - 1], (640 * 480 - 1) % 16);
  EXPECT_EQ(zero->cursor_x, 17);
  EXPECT_EQ(zero->cursor_y, 4);
  EXPECT_EQ(display_page(), zero);
}

// Selecting the mode already shown keeps the pixels, colours and cursor, and leaves
// previous_frame_valid at 1. A real change, to mode 13, sets it to 0.
TEST_F(ScreenStateTest, SelectingTheShownModeChangesNothing) {
  select_mode(12);
  Image* zero = page(0);
  zero->pixels[100] = 4;
  zero->foreground = 3;
  zero->cursor_x = 9;
  previous_frame_valid.store(1);
  ScreenSnapshot before = ScreenSnapshot::take();
  select_mode(12);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_TRUE(ScreenSnapshot::take() == before);
  EXPECT_EQ(previous_frame_valid.load(), 1);
  select_mode(13);
  EXPECT_EQ(previous_frame_valid.load(), 0);
}

// The first-screen state survives select_mode(0) on the start-up screen, but not a call that also
// gives the active page, even page 0.
TEST_F(ScreenStateTest, FirstScreenPendingSurvivesOnlyAPlainTextModeCall) {
  select_mode(0);
  EXPECT_TRUE(first_screen_pending());
  set_screen_mode(0, 0, 0, 0, 0, kMode | kActive);
  EXPECT_FALSE(first_screen_pending());
}

// page_bytes is the spacing of pages in video memory: 80 x 60 pages sit 9600 bytes apart (80 * 60
// * 2), while 80 x 25 pages sit 4096 apart. Only pages below pages_in_video_memory share that
// memory; for 80 x 60 that is pages 0-5.
TEST_F(ScreenStateTest, TextScreenSizesAndTheirPagesInVideoMemory) {
  struct Case {
    int32_t columns, rows, font, page_bytes, pages_in_video_memory;
  };
  const Case cases[] = {
      {80, 50, 8, 8000, 8}, {40, 25, 17, 2048, 8}, {80, 43, 14, 6880, 8},
      {40, 50, 9, 4000, 8}, {80, 60, 8, 9600, 6}, {80, 25, 16, 4096, 8},
  };
  for (const Case& c : cases) {
    // Flags 3 gives both columns and rows. The next test uses 1 for columns alone and 2 for rows
    // alone.
    set_text_dimensions(0, c.columns, c.rows, 3);
    ASSERT_EQ(pending_error(), 0u) << c.columns << "x" << c.rows;
    ASSERT_EQ(page_table_length(), 8);
    for (int32_t i = 0; i < 8; ++i) {
      const Image* p = page(i);
      EXPECT_EQ(p->width, c.columns);
      EXPECT_EQ(p->height, c.rows);
      EXPECT_EQ(p->font, static_cast<uint32_t>(c.font)) << c.columns << "x" << c.rows;
      // Pages past the count that fits own separate pixel storage instead.
      bool shared = i < c.pages_in_video_memory;
      EXPECT_EQ(in_video_memory(p, i * c.page_bytes), shared) << c.columns << "x" << c.rows << " page " << i;
      EXPECT_EQ((p->flags & OWNS_PIXELS) != 0, !shared);
    }
    EXPECT_EQ(display_page(), page(0));
  }
}

// The earlier 40 x 50 shape is not reused. Rows alone on a graphics screen return to text with 80
// columns, and 43 rows pick font 14. Columns alone then keep those 43 rows and pick font 15 at 40
// columns.
TEST_F(ScreenStateTest, TextModeRemembersTheOldShapeWhenOnlyOneValueIsPending) {
  set_text_dimensions(0, 40, 50, 3);
  select_mode(12);
  set_text_dimensions(0, 0, 43, 2);  // rows alone on a graphics screen: text with 43 rows
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(page(0)->is_text, 1);
  EXPECT_EQ(page(0)->width, 80);
  EXPECT_EQ(page(0)->height, 43);
  EXPECT_EQ(page(0)->font, 14u);
  set_text_dimensions(0, 40, 0, 1);  // columns alone keep the 43 rows
  EXPECT_EQ(page(0)->width, 40);
  EXPECT_EQ(page(0)->height, 43);
  EXPECT_EQ(page(0)->font, 15u);
}

// In mode 12 an 80 x 60 grid picks the 8-line font and drops page 1. Modes 11 and 12 keep that
// font, but passing through mode 13 brings mode 12 back to the 16-line font and a window ending at
// row 29.
TEST_F(ScreenStateTest, GraphicsFontFollowsTheAskedGridAndSurvivesAModeChange) {
  select_mode(12);
  copy_page(0, 1);
  set_text_dimensions(0, 80, 60, 3);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(page(0)->font, 8u);
  EXPECT_EQ(page(0)->text_bottom, 59);
  EXPECT_EQ(page_slot(1), 0) << "pages above 0 go with a font change";
  select_mode(11);
  EXPECT_EQ(page(0)->font, 8u) << "an 80 x 60 screen keeps the 8-line font";
  select_mode(12);
  EXPECT_EQ(page(0)->font, 8u);
  select_mode(13);
  select_mode(12);
  EXPECT_EQ(page(0)->font, 16u);
  EXPECT_EQ(page(0)->text_bottom, 29);
  // 43 rows on a 350-line screen are drawn with the 8-line font.
  select_mode(9);
  set_text_dimensions(0, 0, 43, 2);
  EXPECT_EQ(page(0)->font, 8u);
  select_mode(10);
  EXPECT_EQ(page(0)->font, 8u);
}

// Giving only the active page also moves the visual page there. The destination's view offset and
// draw scale are carried across onto page 1.
TEST_F(ScreenStateTest, ActivePageAloneAlsoBecomesTheVisualPage) {
  select_mode(12);
  page(0)->view_offset_x = 12;
  page(0)->draw_scale = 2.5;
  set_screen_mode(0, 0, 1, 0, 0, kActive);
  ASSERT_EQ(pending_error(), 0u);
  int32_t one = page_slot(1);
  ASSERT_NE(one, 0);
  EXPECT_EQ(destination_slot(), one);
  EXPECT_EQ(source_slot(), one);
  EXPECT_EQ(display_page_slot(), one);
  EXPECT_EQ(active_page_number(), 1);
  // The graphics state moves with the active page.
  EXPECT_EQ(page(1)->view_offset_x, 12);
  EXPECT_EQ(page(1)->draw_scale, 2.5);
}

// Switching only the visual page keeps page 0 as the destination. It resets page 0's colours to 15
// on 0 and its text window to rows 1-29, but leaves the cursor row at 12.
TEST_F(ScreenStateTest, VisualPageChangeResetsTheDestinationColoursAndWindow) {
  select_mode(12);
  Image* zero = page(0);
  zero->foreground = 4;
  zero->background = 2;
  zero->text_bottom = 5;
  zero->cursor_y = 12;
  set_screen_mode(0, 0, 0, 1, 0, kVisual);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(display_page_slot(), page_slot(1));
  EXPECT_EQ(destination(), zero);
  EXPECT_EQ(zero->foreground, 15u);
  EXPECT_EQ(zero->background, 0u);
  EXPECT_EQ(zero->text_top, 1);
  EXPECT_EQ(zero->text_bottom, 29);
  EXPECT_EQ(zero->cursor_y, 12);
}

// A page 1 and a freed slot are made first, so that negative modes can name a page of this screen,
// a freed slot, or the slot at the high-water count. Unsupported modes and bad page numbers give
// error 5, bad handles give 258, and every refused call must leave the snapshot equal.
TEST_F(ScreenStateTest, RefusedModeCallsChangeNothing) {
  select_mode(12);
  copy_page(0, 1);
  int32_t freed = create_image(8, 8, 12);
  free_image_storage_and_slot(freed);
  struct Case {
    int32_t mode, active, visual, flags;
    ErrorCode error;
  };
  const Case cases[] = {
      {3, 0, 0, kMode, 5},     {4, 0, 0, kMode, 5},         {5, 0, 0, kMode, 5},
      {6, 0, 0, kMode, 5},     {14, 0, 0, kMode, 5},        {256, 0, 0, kMode, 5},
      {12, -1, 0, kActive, 5}, {12, 0, -1, kVisual, 5},      {13, 0, -2, kMode | kVisual, 5},
      {-1, 0, 0, kMode, 258},  {-freed, 0, 0, kMode, 258},       {-image_high_water(), 0, 0, kMode, 258},
      {INT32_MIN, 0, 0, kMode, 258},
      {-page_slot(1), 0, 0, kMode, 5},  // a page of this screen cannot be adopted
  };
  for (const Case& c : cases) {
    ScreenSnapshot before = ScreenSnapshot::take();
    set_screen_mode(c.mode, 0, c.active, c.visual, 0, c.flags);
    EXPECT_EQ(take_error(), c.error) << "mode " << c.mode;
    EXPECT_TRUE(ScreenSnapshot::take() == before) << "mode " << c.mode;
  }
  // While an error is pending every call returns at once.
  raise_error(6);
  ScreenSnapshot before = ScreenSnapshot::take();
  select_mode(13);
  copy_page(0, 2);
  set_text_dimensions(0, 80, 50, 3);
  EXPECT_TRUE(ScreenSnapshot::take() == before);
  EXPECT_EQ(take_error(), 6u);
}

// A negative mode adopts that off-screen image as page 0 and marks it IS_PAGE. The next real mode
// change hands it back still valid and unmarked, and page 0 becomes a different slot.
TEST_F(ScreenStateTest, AnOffScreenImageAdoptedAsPageZeroReturnsAtTheNextRebuild) {
  select_mode(12);
  int32_t slot = create_image(200, 100, 32);
  ASSERT_NE(slot, 0);
  select_mode(-slot);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(page_slot(0), slot);
  EXPECT_TRUE(page_zero_adopted());
  EXPECT_EQ(display_page_slot(), slot);
  EXPECT_EQ(destination_slot(), slot);
  EXPECT_NE(image_record(slot)->flags & IS_PAGE, 0u);
  copy_page(0, 1);  // further pages take the adopted image's shape
  EXPECT_EQ(page(1)->width, 200);
  EXPECT_EQ(page(1)->mode, 32);
  EXPECT_EQ(page(1)->palette, nullptr);
  select_mode(12);
  EXPECT_FALSE(page_zero_adopted());
  EXPECT_EQ(image_record(slot)->valid, 1);
  EXPECT_EQ(image_record(slot)->flags & IS_PAGE, 0u);
  EXPECT_NE(page_slot(0), slot);
}

// Unknown handles, a smaller image, or a target shallower than its source give error 5 with the
// snapshot unchanged. The two calls that follow show that a shallow-to-deep copy and a copy of
// page 0 onto itself are accepted.
TEST_F(ScreenStateTest, CopyPageRefusesBadHandlesAndShapes) {
  select_mode(12);
  int32_t small = create_image(320, 200, 12);
  int32_t deep = create_image(640, 480, 256);
  int32_t shallow = create_image(640, 480, 11);
  struct Case {
    int32_t from, to;
  };
  const Case cases[] = {
      {-1, 0}, {0, -77}, {0, -small}, {-deep, 0}, {0, -shallow}, {INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    ScreenSnapshot before = ScreenSnapshot::take();
    copy_page(c.from, c.to);
    EXPECT_EQ(take_error(), 5u) << c.from << " -> " << c.to;
    EXPECT_TRUE(ScreenSnapshot::take() == before) << c.from << " -> " << c.to;
  }
  // A deeper target takes a shallower source.
  image_record(shallow)->pixels[3] = 1;
  copy_page(-shallow, -deep);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(image_record(deep)->pixels[3], 1);
  copy_page(0, 0);
  EXPECT_EQ(take_error(), 0u);
}

// Refused: device 1, flags 0, a zero or negative value whose flag is set, 33 columns or rows, 81
// columns, and 26 rows. On device 2, widths of 0 and 256 and any given row count are refused,
// while 132 columns set the printer width.
TEST_F(ScreenStateTest, RefusedTextDimensionsChangeNothing) {
  select_mode(12);
  struct Case {
    int32_t device, columns, rows, flags;
  };
  const Case cases[] = {
      {1, 80, 25, 3},  {0, 80, 25, 0},   {0, 0, 25, 3},     {0, 80, -4, 3},
      {0, 33, 0, 1},   {0, 0, 33, 2},    {0, 81, 25, 3},    {0, 80, 26, 3},
      {2, 0, 0, 1},    {2, 256, 0, 1},   {2, 80, 5, 3},     {0, 70000, 0, 1},
  };
  for (const Case& c : cases) {
    ScreenSnapshot before = ScreenSnapshot::take();
    set_text_dimensions(c.device, c.columns, c.rows, c.flags);
    EXPECT_EQ(take_error(), 5u) << c.device << " " << c.columns << "x" << c.rows;
    // The first-screen field is taken from after the call, so that the comparison covers
    // everything else.
    before.first_screen_pending = rt::first_screen_pending();
    EXPECT_TRUE(ScreenSnapshot::take() == before) << c.device << " " << c.columns << "x" << c.rows;
  }
  set_text_dimensions(2, 132, 0, 1);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(printer_width(), 132);
}

// With an off-screen 32-bit image as destination, 10 columns widen it to 80 pixels and keep its
// 32-pixel height. Its pixels are cleared but its foreground is kept, and its window bottom
// becomes 1.
TEST_F(ScreenStateTest, TextDimensionsResizeAnOffScreenDestination) {
  int32_t slot = create_image(64, 32, 32);
  select_destination(slot);
  Image* image = image_record(slot);
  image->foreground = 0xFF112233u;
  image->pixels[0] = 0xAB;
  set_text_dimensions(0, 10, 0, 1);
  ASSERT_EQ(take_error(), 0u);
  EXPECT_EQ(image->width, 80);
  EXPECT_EQ(image->height, 32);
  EXPECT_EQ(image->pixels[0], 0);
  EXPECT_EQ(image->foreground, 0xFF112233u);
  EXPECT_EQ(image->text_bottom, 1);
  EXPECT_EQ(image->view_x2, 79);
  set_text_dimensions(0, 10, 0, 1);  // same size: nothing to do
  EXPECT_EQ(take_error(), 0u);
}

// While display_ready is clear, a mode change leaves display_pause_request alone. Once it is set,
// the thread answers a pause request by swapping 1 for 2. The mode change must raise the request
// exactly once, wait for that answer, and clear the word to 0 before mode 13 is in place.
TEST_F(ScreenStateTest, ModeChangeWaitsForARunningComposerOnly) {
  // Not running: the mode change neither waits nor leaves the word set.
  auto_display.store(1);
  select_mode(12);
  EXPECT_EQ(display_pause_request.load(), 0u);

  display_ready.store(1);
  std::atomic<int> answers{0};
  std::atomic<bool> stop{false};
  std::thread composer([&] {
    while (!stop.load()) {
      // Reset on every pass, because a failed compare_exchange_strong writes the current value
      // into expected.
      uint32_t expected = 1;
      if (display_pause_request.compare_exchange_strong(expected, 2)) answers.fetch_add(1);
      std::this_thread::yield();
    }
  });
  select_mode(13);
  stop.store(true);
  composer.join();
  display_ready.store(0);
  auto_display.store(0);
  EXPECT_EQ(answers.load(), 1);
  EXPECT_EQ(display_pause_request.load(), 0u);
  EXPECT_EQ(page(0)->mode, 13);
  // Mode 13's page 0 pixels live at a fixed place in low memory.
  EXPECT_EQ(page(0)->pixels, low_memory_at(kMode13Pixels));
}

// No storage can hold INT32_MAX pages, so copy_page fails with error 7 and builds nothing.
TEST_F(ScreenStateTest, PagesBeyondAnyPossibleStorageAreRefused) {
  select_mode(12);
  ScreenSnapshot before = ScreenSnapshot::take();
  copy_page(0, INT32_MAX);
  EXPECT_EQ(take_error(), 7u);
  EXPECT_TRUE(ScreenSnapshot::take() == before);
}

// Text screens whose size cannot be held (in 32 bits 32896 x 65281 x 2 wraps to 256 bytes,
// and rows or columns above 32767 overflow the cursor fields) are refused before the old
// screen goes, and the screen works on.
TEST_F(ScreenStateTest, TextScreensTooLargeToHoldAreRefused) {
  struct Case {
    int32_t columns, rows;
  };
  const Case cases[] = {{32896, 65281}, {32768, 25}, {80, 40000}, {32767, 32767}, {65535, 65535}};
  for (const Case& c : cases) {
    ScreenSnapshot before = ScreenSnapshot::take();
    set_text_dimensions(0, c.columns, c.rows, 3);
    EXPECT_EQ(take_error(), 5u) << c.columns << "x" << c.rows;
    before.first_screen_pending = rt::first_screen_pending();
    EXPECT_TRUE(ScreenSnapshot::take() == before) << c.columns << "x" << c.rows;
  }
  // After the refusals, an ordinary 80 x 50 request still works and puts page 7 at 7 * 8000 bytes
  // into video memory.
  set_text_dimensions(0, 80, 50, 3);
  ASSERT_EQ(take_error(), 0u);
  EXPECT_EQ(page(0)->height, 50);
  EXPECT_EQ(page(7)->pixels, low_memory_at(kTextVideoMemory + 7 * 8000));
}

// An off-screen destination grows by whole text cells; gigabytes are refused.
TEST_F(ScreenStateTest, OffScreenResizeTooLargeToHoldIsRefused) {
  int32_t slot = create_image(64, 32, 32);
  select_destination(slot);
  ScreenSnapshot before = ScreenSnapshot::take();
  set_text_dimensions(0, 8000, 4000, 3);  // 64000 x 64000 pixels of 4 bytes
  EXPECT_EQ(take_error(), 5u);
  before.first_screen_pending = rt::first_screen_pending();
  EXPECT_TRUE(ScreenSnapshot::take() == before);
  // 100 x 10 cells of 8 x 16 glyphs make 800 x 160 pixels.
  set_text_dimensions(0, 100, 10, 3);
  ASSERT_EQ(take_error(), 0u);
  EXPECT_EQ(image_record(slot)->width, 800);
  EXPECT_EQ(image_record(slot)->height, 160);
}

// Storage for this many more requests, then none.
int32_t g_storage_left = 0;
// Used through set_storage_allocator. It grants g_storage_left zero-filled blocks, then returns
// null for every later request.
void* scarce_storage(std::size_t bytes) {
  if (g_storage_left == 0) return nullptr;
  --g_storage_left;
  return std::calloc(bytes, 1);
}

// A rebuild that runs out of storage leaves nothing selected: the released slots come
// back as other images, which must not become the display or take output meant for a page.
TEST_F(ScreenStateTest, FailedRebuildLeavesNoSelectionOnAReleasedSlot) {
  struct Case {
    int32_t from, to;
  };
  const Case cases[] = {{0, 12}, {12, 0}, {12, 9}, {13, 7}};
  // Each transition starts from a successful select_mode of the first mode, then fails the rebuild
  // to the second with an allocator that refuses everything.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    select_mode(c.from);
    ASSERT_EQ(take_error(), 0u);
    set_storage_allocator(no_storage);
    select_mode(c.to);
    // Restored before any assertion, so that create_image and the retry get storage again.
    set_storage_allocator(nullptr);
    EXPECT_EQ(take_error(), 7u);
    EXPECT_EQ(destination_slot(), 0);
    EXPECT_EQ(source_slot(), 0);
    EXPECT_EQ(display_page_slot(), 0);
    EXPECT_EQ(display_page(), nullptr);
    int32_t other = create_image(16, 16, 13);
    ASSERT_NE(other, 0);
    EXPECT_NE(display_page_slot(), other);
    EXPECT_NE(destination_slot(), other);
    free_image_storage_and_slot(other);
    // The next mode change builds a whole screen again.
    select_mode(c.to);
    ASSERT_EQ(take_error(), 0u);
    EXPECT_EQ(display_page_slot(), page_slot(0));
    EXPECT_EQ(destination_slot(), page_slot(0));
    EXPECT_EQ(source_slot(), page_slot(0));
  }
}

// Found by the runtime operations fuzzer: a text screen whose storage ran out after some of
// its pages kept those pages with nothing selected, and a later page switch reset a
// destination that was not there. The pages built so far go with the failure.
TEST_F(ScreenStateTest, TextScreenOutOfStorageHalfwayKeepsNoPage) {
  // g_storage_left lets that many text pages be built before storage runs out. The live slot count
  // then drops by exactly one: mode 12's page 0 is gone and no half-built text page remains.
  for (int32_t pages_built : {1, 3, 7}) {
    SCOPED_TRACE(pages_built);
    select_mode(12);
    int32_t live_before = image_high_water() - free_slot_count();
    g_storage_left = pages_built;  // each text page in video memory needs only its palette
    set_storage_allocator(scarce_storage);
    select_mode(0);
    set_storage_allocator(nullptr);
    EXPECT_EQ(take_error(), 7u);
    EXPECT_EQ(page_table_length(), 1);
    EXPECT_EQ(page_slot(0), 0);
    EXPECT_EQ(image_high_water() - free_slot_count(), live_before - 1);  // mode 12's page 0 went
    EXPECT_EQ(destination_slot(), 0);
    EXPECT_EQ(display_page_slot(), 0);
    // Page switches have no screen to work on: refused, and nothing breaks.
    set_screen_mode(0, 0, 1, 1, 0, kActive | kVisual);
    EXPECT_EQ(take_error(), 5u);
    select_mode(0);
    ASSERT_EQ(take_error(), 0u);
    EXPECT_NE(page_slot(7), 0);
    EXPECT_EQ(destination_slot(), page_slot(0));
  }
}

}  // namespace
}  // namespace rt::test
