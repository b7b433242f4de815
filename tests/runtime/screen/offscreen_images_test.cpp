/*
 * Checks off-screen images: creation, copying, freeing, selection as source or destination,
 * per-image queries, transparency and blending. Live images are named by negative handles, and
 * image_record(-handle) reads their records. Pages are named by -page_slot(n), while small
 * non-negative values with the given flag select pages, or the default image when the flag is 0.
 * Refused calls report 5 for bad arguments and 258 for handles that name nothing, and they leave a
 * ScreenSnapshot unchanged. The last test drives the slot table at random against a model of the
 * live handles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/screen/font_ops.h"
#include "runtime/screen/fonts.h"
#include "runtime/screen/offscreen_images.h"
#include "runtime/screen/palette.h"
#include "runtime/screen/screen_state.h"
#include "runtime/screen/text_output.h"
#include "tests/runtime/screen/screen_fixture.h"

namespace rt::test {
namespace {

class OffscreenImagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Every test starts from mode 12, a 640x480 palette screen with page 0 as the destination.
    select_mode(12);
  }
};

TEST_F(OffscreenImagesTest, HandlesNeverIssuedOrFreedAreRefusedEverywhere) {
  // The handle is created and freed first, so the test has a stale handle whose slot has existed.
  int32_t freed = new_image(10, 10, 12, 1);
  free_image(freed, 1);
  ASSERT_EQ(take_error(), 0u);
  const std::vector<std::pair<std::string, std::function<void(int32_t)>>> operations = {
      {"copy_image", [](int32_t h) { EXPECT_EQ(copy_image(h, 1), 0); }},
      {"free_image", [](int32_t h) { free_image(h, 1); }},
      {"set_source", [](int32_t h) { set_source(h); }},
      {"set_destination", [](int32_t h) { set_destination(h); }},
      {"image_pixel_size", [](int32_t h) { EXPECT_EQ(image_pixel_size(h, 1), 0); }},
      {"image_font", [](int32_t h) { EXPECT_EQ(image_font(h, 1), 0); }},
      {"image_default_foreground", [](int32_t h) { EXPECT_EQ(image_default_foreground(h, 1), 0u); }},
      {"image_default_background", [](int32_t h) { EXPECT_EQ(image_default_background(h, 1), 0u); }},
      {"image_transparent_color", [](int32_t h) { EXPECT_EQ(image_transparent_color(h, 1), 0); }},
      {"image_blending", [](int32_t h) { EXPECT_EQ(image_blending(h, 1), 0); }},
      {"image_width", [](int32_t h) { EXPECT_EQ(image_width(h, 1), 0); }},
      {"image_height", [](int32_t h) { EXPECT_EQ(image_height(h, 1), 0); }},
      {"enable_blending", [](int32_t h) { enable_blending(h, 1); }},
      {"disable_blending", [](int32_t h) { disable_blending(h, 1); }},
      {"set_transparent_color", [](int32_t h) { set_transparent_color(3, h, 2 | 4); }},
  };
  // These are negative values that name no live image. INT32_MIN cannot be negated in 32 bits, so
  // it must be rejected before any negation is used.
  for (int32_t handle : {-1, freed, -image_high_water(), INT32_MIN}) {
    for (const auto& [name, operation] : operations) {
      ScreenSnapshot before = ScreenSnapshot::take();
      operation(handle);
      EXPECT_EQ(take_error(), 258u) << name << " " << handle;
      // Queries must return 0 when refused, and no operation may touch any state.
      EXPECT_TRUE(ScreenSnapshot::take() == before) << name << " " << handle;
    }
  }
}

TEST_F(OffscreenImagesTest, FreeingTheSelectedImagesFallsBackToTheDisplayPage) {
  int32_t a = new_image(32, 32, 12, 1);
  int32_t b = new_image(32, 32, 12, 1);
  set_destination(a);
  set_source(b);
  EXPECT_EQ(get_destination(), a);
  EXPECT_EQ(get_source(), b);
  // The display is page 0, reported as a negative slot.
  EXPECT_EQ(get_display(), -page_slot(0));
  free_image(0, 0);  // the destination by default
  EXPECT_EQ(take_error(), 0u);
  // Freeing the selected destination hands that role back to the display page, while the source is
  // kept.
  EXPECT_EQ(get_destination(), get_display());
  EXPECT_EQ(get_source(), b);
  free_image(b, 1);
  // Freeing the source falls back to the display page in the same way.
  EXPECT_EQ(get_source(), get_display());
  EXPECT_FALSE(is_valid_handle(a));
  EXPECT_FALSE(is_valid_handle(b));
}

TEST_F(OffscreenImagesTest, WidthsOfTextAndGraphicsScreens) {
  EXPECT_EQ(image_width(0, 0), 640);
  EXPECT_EQ(image_height(0, 1), 480);
  EXPECT_EQ(image_pixel_size(0, 0), 1);
  select_mode(0);
  // In text mode the sizes are counted in characters, 80 by 25, and the pixel size is reported as
  // 0.
  EXPECT_EQ(image_width(0, 0), 80);
  EXPECT_EQ(image_height(3, 1), 25);
  EXPECT_EQ(image_pixel_size(0, 0), 0);
  // A 32-bit image reports 4 bytes per pixel.
  EXPECT_EQ(image_pixel_size(new_image(3, 3, 32, 1), 1), 4);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(OffscreenImagesTest, NewImageWithoutAModeTakesTheDestinationsLook) {
  Image* d = destination();
  d->palette[3] = 0x123456;
  d->foreground = 4;
  d->background = 2;
  d->transparent_color = 9;
  set_font(8, 0, 0);
  // With the mode not given, the new image takes the destination's mode 12, font, colours and
  // transparency.
  int32_t handle = new_image(100, 50, 0, 0);
  ASSERT_LT(handle, 0);
  const Image* image = image_record(-handle);
  EXPECT_EQ(image->mode, 12);
  EXPECT_EQ(image->width, 100);
  EXPECT_EQ(image->palette[3], 0x123456u);
  // The palette values are copied into a buffer of the image's own.
  EXPECT_NE(image->palette, d->palette);
  EXPECT_EQ(image->font, 8u);
  EXPECT_EQ(image->foreground, 4u);
  EXPECT_EQ(image->background, 2u);
  EXPECT_EQ(image->transparent_color, 9);
  // An image made this way is never a page.
  EXPECT_EQ(image->flags & IS_PAGE, 0u);
  EXPECT_EQ(image_font(handle, 1), 8);
  EXPECT_EQ(image_default_foreground(handle, 1), 4u);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(OffscreenImagesTest, NewImageRefusesBadSizesAndModes) {
  struct Case {
    int32_t width, height, mode, mode_given;
  };
  // Zero or negative sizes and a height of 70000 are refused, including with the mode not given.
  // Modes 3, 6, 14, 33, 255 and -1 are refused too.
  const Case cases[] = {
      {0, 10, 12, 1}, {10, 0, 12, 1}, {-5, 10, 0, 0}, {10, 70000, 32, 1}, {10, 10, 3, 1},
      {10, 10, 6, 1}, {10, 10, 14, 1}, {10, 10, 255, 1}, {10, 10, 33, 1}, {10, 10, -1, 1},
  };
  for (const Case& c : cases) {
    ScreenSnapshot before = ScreenSnapshot::take();
    EXPECT_EQ(new_image(c.width, c.height, c.mode, c.mode_given), 0);
    EXPECT_EQ(take_error(), 5u) << c.width << "x" << c.height << " mode " << c.mode;
    EXPECT_TRUE(ScreenSnapshot::take() == before);
  }
  // These are the modes the loop expects to create an image, 256 and 32 included.
  for (int32_t mode : {0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 256, 32}) {
    EXPECT_LT(new_image(4, 4, mode, 1), 0) << mode;
  }
  // Checked once after the loop, because successful creations leave no error.
  EXPECT_EQ(take_error(), 0u);
}

// Sizes the record or the memory cannot hold are refused before anything is allocated;
// the largest that can be held still work, and their text window is sound.
TEST_F(OffscreenImagesTest, NewImageRefusesSizesThatCannotBeHeld) {
  struct Case {
    int32_t width, height, mode;
  };
  // 32768 is one more than a text image can hold. 8192*8193*4 bytes is just over 256 MiB, while
  // 4096*4096*4 bytes, which is accepted, is 64 MiB. 65536 is refused in either dimension for
  // graphics modes.
  const Case too_big[] = {
      {10, 40000, 0},     {40000, 10, 0},     {32768, 1, 0},   // text rows and columns are 16-bit
      {65535, 65535, 32}, {65535, 65535, 13}, {8192, 8193, 32},  // gigabytes of pixels
      {65536, 1, 256},    {1, 65536, 12},
  };
  for (const Case& c : too_big) {
    ScreenSnapshot before = ScreenSnapshot::take();
    EXPECT_EQ(new_image(c.width, c.height, c.mode, 1), 0) << c.width << "x" << c.height;
    EXPECT_EQ(take_error(), 5u) << c.width << "x" << c.height << " mode " << c.mode;
    EXPECT_TRUE(ScreenSnapshot::take() == before) << c.width << "x" << c.height;
  }
  const Case largest[] = {{10, 32767, 0}, {32767, 2, 0}, {4096, 4096, 32}, {65535, 1, 32}};
  for (const Case& c : largest) {
    int32_t handle = new_image(c.width, c.height, c.mode, 1);
    ASSERT_LT(handle, 0) << c.width << "x" << c.height;
    const Image* image = image_record(-handle);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Even an image one or two pixels high must keep a window bottom of at least 1.
    EXPECT_GE(image->text_bottom, 1);
    free_image(handle, 1);
    EXPECT_EQ(take_error(), 0u);
  }
}

// A text image of 32767 rows takes output down to its last row.
TEST_F(OffscreenImagesTest, TallestTextImageKeepsItsWindow) {
  int32_t handle = new_image(10, 32767, 0, 1);
  ASSERT_LT(handle, 0);
  set_destination(handle);
  // 32767 is accepted as the window bottom and 32768 is refused.
  set_text_window(32766, 32767, 1);
  ASSERT_EQ(take_error(), 0u);
  set_text_window(1, 32768, 1);
  EXPECT_EQ(take_error(), 5u);
  StringValue line{};
  line.data = reinterpret_cast<uint8_t*>(const_cast<char*>("XY"));
  line.length = 2;
  print_text(&line, 1);
  print_text(&line, 0);
  const Image* image = image_record(-handle);
  EXPECT_EQ(image->cursor_y, 32767);
  EXPECT_EQ(image->cursor_x, 3);
  // Text cells take two bytes each, so the zero-based last row starts at 32766*10*2 and its first
  // two characters sit at bytes 0 and 2.
  const uint8_t* last_row = image->pixels + size_t{32766} * 10 * 2;
  EXPECT_EQ(last_row[0], 'X');
  EXPECT_EQ(last_row[2], 'Y');
}

// Found by the runtime operations fuzzer: after a rebuild that ran out of storage nothing
// is selected, and an operation on the image by default read the reserved slot 0 (a copy
// took its null pixels). Every such operation is refused until a mode is set again.
TEST_F(OffscreenImagesTest, OperationsOnTheDefaultImageAreRefusedWhenNoneIsSelected) {
  set_screen_mode(12, 0, 0, 0, 0, 1);
  // With no storage, the rebuild for mode 0 fails with error 7, leaving slot 0 as the destination.
  set_storage_allocator(no_storage);
  set_screen_mode(0, 0, 0, 0, 0, 1);
  // The allocator is restored before anything else allocates, so only the mode change fails.
  set_storage_allocator(nullptr);
  ASSERT_EQ(take_error(), 7u);
  ASSERT_EQ(destination_slot(), 0);
  StringValue text{};
  text.data = reinterpret_cast<uint8_t*>(const_cast<char*>("ab"));
  text.length = 2;
  // Every call uses the default image. Those that return nothing report 0, so each entry can be
  // checked the same way.
  const std::pair<const char*, std::function<int64_t()>> calls[] = {
      {"copy_image", [] { return copy_image(0, 0); }},
      {"image_width", [] { return image_width(0, 0); }},
      {"image_font", [] { return image_font(0, 0); }},
      {"free_image", [] { free_image(0, 0); return 0; }},
      {"set_font", [] { set_font(8, 0, 0); return 0; }},
      {"get_palette_color", [] { return get_palette_color(1, 0, 0); }},
      {"set_palette_color", [] { set_palette_color(1, 0x123456, 0, 0); return 0; }},
      {"copy_palette", [] { copy_palette(0, 0, 0); return 0; }},
      {"print_width", [&] { return print_width(&text, 0, 0); }},
      {"set_transparent_color", [] { set_transparent_color(3, 0, 2); return 0; }},
  };
  for (const auto& [name, call] : calls) {
    int32_t high_water = image_high_water();
    EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(take_error(), 5u) << name;
    // A refused call must not take a slot, so the high water mark stays where it was.
    EXPECT_EQ(image_high_water(), high_water) << name;
  }
  // A mode brings a screen back, and with it the default image.
  set_screen_mode(12, 0, 0, 0, 0, 1);
  ASSERT_EQ(take_error(), 0u);
  // Once mode 12 is set again, copying the default image works and yields a 640-wide image.
  int32_t copy = copy_image(0, 0);
  EXPECT_LT(copy, 0);
  EXPECT_EQ(image_width(copy, 1), 640);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(OffscreenImagesTest, PagesAndNonNegativeValuesCannotBeFreed) {
  copy_page(0, 1);
  // With the given flag, non-negative values name pages or nothing, and none of them can be freed.
  for (int32_t ref : {0, 1, 5}) {
    ScreenSnapshot before = ScreenSnapshot::take();
    free_image(ref, 1);
    EXPECT_EQ(take_error(), 5u) << ref;
    EXPECT_TRUE(ScreenSnapshot::take() == before);
  }
  // A page's own negative handle is refused as well, and so is the default destination, which is
  // page 0.
  free_image(-page_slot(1), 1);
  EXPECT_EQ(take_error(), 5u);
  free_image(0, 0);  // the destination is page 0
  EXPECT_EQ(take_error(), 5u);
  EXPECT_EQ(image_record(page_slot(1))->valid, 1);
}

TEST_F(OffscreenImagesTest, CopyImageDuplicatesPixelsAndPalette) {
  Image* zero = destination();
  zero->pixels[1234] = 7;
  zero->cursor_x = 11;
  int32_t copy = copy_image(0, 0);
  ASSERT_LT(copy, 0);
  const Image* image = image_record(-copy);
  EXPECT_EQ(image->pixels[1234], 7);
  // The copy's pixels and palette live in new buffers, and its cursor state comes across with
  // them.
  EXPECT_NE(image->pixels, zero->pixels);
  EXPECT_NE(image->palette, zero->palette);
  EXPECT_EQ(image->palette[9], zero->palette[9]);
  EXPECT_EQ(image->cursor_x, 11);
  // The copy owns both of its buffers and is not a page.
  EXPECT_EQ(image->flags, uint32_t{OWNS_PIXELS | OWNS_PALETTE});
  int32_t deep = copy_image(new_image(5, 5, 32, 1), 1);
  // A 32-bit copy has no palette and owns only its pixels.
  EXPECT_EQ(image_record(-deep)->palette, nullptr);
  EXPECT_EQ(image_record(-deep)->flags, uint32_t{OWNS_PIXELS});
  // A text page copied becomes an off-screen text image.
  select_mode(0);
  int32_t text = copy_image(0, 0);
  EXPECT_EQ(image_record(-text)->is_text, 1);
  EXPECT_EQ(image_record(-text)->flags & IS_PAGE, 0u);
  free_image(text, 1);
  EXPECT_EQ(take_error(), 0u);
}

TEST_F(OffscreenImagesTest, FreeAllImagesKeepsThePages) {
  copy_page(0, 1);
  int32_t a = new_image(8, 8, 12, 1);
  new_image(8, 8, 32, 1);
  set_destination(a);
  free_all_images();
  EXPECT_EQ(take_error(), 0u);
  // Freeing all images returns the destination to the display page, and pages 0 and 1 survive.
  EXPECT_EQ(get_destination(), get_display());
  EXPECT_EQ(image_record(page_slot(0))->valid, 1);
  EXPECT_EQ(image_record(page_slot(1))->valid, 1);
  EXPECT_FALSE(is_valid_handle(a));
}

TEST_F(OffscreenImagesTest, TransparentColours) {
  int32_t palette_image = new_image(4, 4, 13, 1);
  int32_t deep = new_image(2, 2, 32, 1);
  int32_t text = new_image(10, 2, 0, 1);
  // A new palette image starts with no transparent colour, shown as -1.
  EXPECT_EQ(image_transparent_color(palette_image, 1), -1);
  // Flags 2|4 set the colour and 1|4 clear it, going by the results checked after each call.
  set_transparent_color(200, palette_image, 2 | 4);
  EXPECT_EQ(image_transparent_color(palette_image, 1), 200);
  set_transparent_color(0, palette_image, 1 | 4);
  EXPECT_EQ(image_transparent_color(palette_image, 1), -1);

  auto* pixels = reinterpret_cast<uint32_t*>(image_record(-deep)->pixels);
  pixels[0] = 0xFF102030u;
  pixels[1] = 0x80102030u;
  pixels[2] = 0xFF102031u;
  // On a 32-bit image every pixel whose RGB equals 0x102030 gets alpha 0, whatever its alpha was.
  // A pixel differing only in blue is untouched.
  set_transparent_color(0x55102030u, deep, 2 | 4);
  EXPECT_EQ(pixels[0], 0x00102030u);
  EXPECT_EQ(pixels[1], 0x00102030u);
  EXPECT_EQ(pixels[2], 0xFF102031u);
  set_transparent_color(0, deep, 1 | 4);
  // Clearing on a 32-bit image reads back 0, not -1, and a text image stays at -1.
  EXPECT_EQ(image_transparent_color(deep, 1), 0);
  set_transparent_color(0, text, 1 | 4);
  EXPECT_EQ(image_transparent_color(text, 1), -1);
  EXPECT_EQ(take_error(), 0u);

  struct Case {
    uint32_t colour;
    int32_t ref, flags;
  };
  // The refusals include colours beyond 255 on a palette image, flags 1|2|4, 4 alone, setting a
  // colour on a text image, and ref 0 with flags 0.
  const Case refused[] = {
      {256, palette_image, 2 | 4}, {0xFFFFFFFF, palette_image, 2 | 4}, {1, palette_image, 1 | 2 | 4},
      {1, palette_image, 4},       {1, text, 2 | 4},                    {1, 0, 0},
  };
  for (const Case& c : refused) {
    ScreenSnapshot before = ScreenSnapshot::take();
    set_transparent_color(c.colour, c.ref, c.flags);
    EXPECT_EQ(take_error(), 5u) << c.colour << " flags " << c.flags;
    EXPECT_TRUE(ScreenSnapshot::take() == before);
  }
}

TEST_F(OffscreenImagesTest, BlendingOnlyOn32BitImages) {
  int32_t deep = new_image(2, 2, 32, 1);
  // A new 32-bit image blends by default, and its default colours are opaque white on opaque
  // black.
  EXPECT_EQ(image_blending(deep, 1), -1);
  EXPECT_EQ(image_default_foreground(deep, 1), 0xFFFFFFFFu);
  EXPECT_EQ(image_default_background(deep, 1), 0xFF000000u);
  disable_blending(deep, 1);
  EXPECT_EQ(image_blending(deep, 1), 0);
  enable_blending(deep, 1);
  EXPECT_EQ(image_blending(deep, 1), -1);
  // Disabling on a palette page is accepted and changes nothing, but enabling it is refused with
  // 5.
  disable_blending(0, 0);  // a palette page: ignored
  EXPECT_EQ(take_error(), 0u);
  EXPECT_EQ(image_blending(0, 0), 0);
  ScreenSnapshot before = ScreenSnapshot::take();
  enable_blending(0, 0);
  EXPECT_EQ(take_error(), 5u);
  EXPECT_TRUE(ScreenSnapshot::take() == before);
}

TEST_F(OffscreenImagesTest, SelectionsCreatePagesOnDemandButLeaveTheDisplay) {
  int32_t display = get_display();
  // Selecting page 3 creates it if needed and names it -page_slot(3); the display stays where it
  // was.
  set_destination(3);
  EXPECT_EQ(take_error(), 0u);
  EXPECT_NE(page_slot(3), 0);
  EXPECT_EQ(get_destination(), -page_slot(3));
  set_source(2);
  EXPECT_EQ(get_source(), -page_slot(2));
  EXPECT_EQ(get_display(), display);
}

// Many images created and freed at random against a model of the live handles: freed
// slots come back last-freed-first, records never move, and nothing leaks.
TEST_F(OffscreenImagesTest, RandomCreationAndFreeing) {
  // The seed is fixed, so any failure repeats on the next run.
  std::mt19937 random(20240611);
  std::map<int32_t, const Image*> live;  // handle -> record address when created
  std::vector<int32_t> freed_order;
  for (int step = 0; step < 20000; ++step) {
    // About 75 of every 100 steps create an image, so the live set keeps growing.
    bool create = live.empty() || random() % 100 < 75;
    if (create) {
      // The last freed handle must be reused first. With none freed, 0 means any unused handle is
      // accepted.
      int32_t expected = freed_order.empty() ? 0 : freed_order.back();
      int32_t mode = (random() % 2) ? 32 : 13;
      // Each side is 1 to 8 pixels, and the mode alternates between 13 and 32 at random.
      int32_t handle = new_image(1 + random() % 8, 1 + random() % 8, mode, 1);
      ASSERT_LT(handle, 0);
      ASSERT_EQ(live.count(handle), 0u);
      if (expected != 0) {
        ASSERT_EQ(handle, expected) << "the last freed slot is reused first";
        freed_order.pop_back();
      }
      // The record address is kept so later steps can prove it never moves.
      live[handle] = image_record(-handle);
    } else {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      int32_t handle = it->first;
      ASSERT_EQ(image_record(-handle), it->second) << "records never move";
      free_image(handle, 1);
      ASSERT_EQ(take_error(), 0u);
      live.erase(it);
      freed_order.push_back(handle);
    }
  }
  // With 20000 steps at a 75 percent create rate, several thousand images are live, more than one
  // 4096-slot block holds.
  EXPECT_GT(image_table_capacity(), 4096) << "the table grew past its first block";
  // The table grows only in whole blocks of 4096 slots.
  EXPECT_EQ(image_table_capacity() % 4096, 0);
  for (const auto& [handle, record] : live) {
    EXPECT_EQ(image_record(-handle), record);
    EXPECT_TRUE(is_valid_handle(handle));
  }
  free_all_images();
  // Every slot but the two reserved ones and page 0 is free again.
  EXPECT_EQ(free_slot_count(), image_high_water() - 3);
  EXPECT_EQ(take_error(), 0u);
}

}  // namespace
}  // namespace rt::test
