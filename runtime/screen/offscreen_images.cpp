/*
 * Handles a script's off-screen images: creating, copying and freeing them, choosing the source
 * and destination, and reading or changing an image's font, colours, transparency and blending. A
 * script names an image by the negative of its table slot, a page by a number of zero or more, or
 * neither, which means the destination. Each entry point returns at once while an error is
 * pending. Lookups go through resolve_image_ref and end with no effect after it raises an error.
 * Storage and selections are managed by the shared image table, which this code calls into.
 */
#include "runtime/screen/offscreen_images.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/screen/font_ops.h"
#include "runtime/screen/screen_state.h"

namespace rt {

namespace {

// Keeps the red, green and blue bytes of a 32-bit pixel and drops the top byte, which
// set_transparent_color clears to mark a pixel as see-through.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// Bits of the flags argument of set_transparent_color; exactly one of the first two must be set.
enum : int32_t { kClearingForm = 1, kColourGiven = 2, kImageGiven = 4 };

// Modes an off-screen image may have: 256 and 32 are accepted here even though set_screen_mode
// refuses them as screen modes.
bool is_image_mode(int32_t mode) {
  return mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 13) || mode == 256 ||
         mode == 32;
}

// The image a query or operation names (default: the destination); null after an error.
Image* referenced_image(int32_t image_ref, int32_t given) {
  int32_t slot = resolve_image_ref(image_ref, given != 0, destination_slot());
  if (error_pending()) return nullptr;
  return image_record(slot);
}

std::size_t pixel_bytes(const Image* image) {
  // Widened to size_t before multiplying, so a 65535 x 65535 image of 4-byte pixels cannot
  // overflow int arithmetic.
  return static_cast<std::size_t>(image->width) * image->height * image->bytes_per_pixel;
}

// The new image takes over the destination's look: palette, font and colours.
void inherit_from_destination(int32_t slot) {
  const Image* d = destination();
  Image* image = image_record(slot);
  // Only palette images copy the palette; a 32-bit image has none on either side.
  if (d->palette != nullptr && image->palette != nullptr) {
    std::memcpy(image->palette, d->palette, 256 * sizeof(uint32_t));
  }
  // Goes through set_font with the new image's handle, so the font is checked and the new image's
  // text window is reset like any other font change.
  set_font(static_cast<int32_t>(d->font), -slot, 1);
  image->foreground = d->foreground;
  image->background = d->background;
  image->transparent_color = d->transparent_color;
  image->blend_off = d->blend_off;
  image->print_mode = d->print_mode;
}

// Selections that pointed at an image about to go fall back to the display page.
void deselect(int32_t slot) {
  // The fallback is the display page, so the script keeps a valid target after freeing the image
  // it was drawing on.
  if (destination_slot() == slot) select_destination(display_page_slot());
  if (source_slot() == slot) select_source(display_page_slot());
}

}  // namespace

// The size and mode are checked before a slot is taken, so a refusal leaves the table unchanged.
// It returns the negative slot as the handle, or -1 when storage runs out. Slot 1 is never valid,
// so -1 never names an image. With no mode given the image takes the destination's mode and look.
int32_t new_image(int32_t width, int32_t height, int32_t mode, int32_t mode_given) {
  if (error_pending()) return 0;
  // Without a mode the destination supplies it, so that case is refused when nothing is selected.
  if ((mode_given && !is_image_mode(mode)) || (!mode_given && destination() == nullptr)) {
    raise_error(kErrIllegalFunctionCall);
    return 0;
  }
  int32_t image_mode = mode_given ? mode : destination()->mode;
  if (!image_size_fits(width, height, image_mode)) {
    raise_error(kErrIllegalFunctionCall);
    return 0;
  }
  int32_t slot = create_image(width, height, image_mode);
  if (slot == 0) return -1;
  if (!mode_given) inherit_from_destination(slot);
  return -slot;
}

// Returns -1 when pixels, a palette or a slot cannot be had, and frees whatever was allocated
// first. The copy gets its own pixel and palette buffers and drops the original's page and lock
// status.
int32_t copy_image(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* original = referenced_image(image_ref, given);
  if (original == nullptr) return 0;
  auto* pixels = static_cast<uint8_t*>(std::malloc(pixel_bytes(original)));
  uint32_t* palette = nullptr;
  if (original->palette != nullptr) {
    palette = static_cast<uint32_t*>(std::malloc(256 * sizeof(uint32_t)));
  }
  if (pixels == nullptr || (original->palette != nullptr && palette == nullptr)) {
    std::free(pixels);
    std::free(palette);
    return -1;
  }
  int32_t slot = allocate_image_slot();
  if (slot == 0) {
    std::free(pixels);
    std::free(palette);
    return -1;
  }
  // Records never move, so `original` stays valid while the table grows for the copy.
  Image* copy = image_record(slot);
  // The whole record is copied first, and then each field that must not be shared is replaced:
  // pixels, palette, flags and lock.
  std::memcpy(static_cast<void*>(copy), original, sizeof(Image));
  std::memcpy(pixels, original->pixels, pixel_bytes(original));
  copy->pixels = pixels;
  if (palette != nullptr) std::memcpy(palette, original->palette, 256 * sizeof(uint32_t));
  copy->palette = palette;
  // The flags are rebuilt from scratch, so a copy of a page is never a page itself.
  copy->flags = static_cast<uint32_t>(OWNS_PIXELS) |
                (palette != nullptr ? static_cast<uint32_t>(OWNS_PALETTE) : 0u);
  copy->lock_block = nullptr;
  copy->lock_id = 0;
  copy->valid = 1;
  return -slot;
}

void free_image(int32_t image_ref, int32_t given) {
  if (error_pending()) return;
  // A non-negative reference is a page number, and pages cannot be freed here.
  if (given && image_ref >= 0) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  int32_t slot = resolve_image_ref(image_ref, given != 0, destination_slot());
  if (error_pending()) return;
  const Image* image = image_record(slot);
  // Also refuses the default destination when it is a page.
  if (image == nullptr || (image->flags & IS_PAGE)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  deselect(slot);
  free_image_storage_and_slot(slot);
}

void free_all_images() {
  if (error_pending()) return;
  // Starts at slot 2, the first slot that can hold an image, and skips the screen's pages.
  for (int32_t slot = 2; slot < image_high_water(); ++slot) {
    const Image* image = image_record(slot);
    if (!image->valid || (image->flags & IS_PAGE)) continue;
    deselect(slot);
    free_image_storage_and_slot(slot);
  }
}

void set_source(int32_t image_ref) {
  if (error_pending()) return;
  // The reference is always treated as given. A page number creates that page on demand.
  int32_t slot = resolve_image_ref(image_ref, true, source_slot());
  if (!error_pending() && slot != 0) select_source(slot);
}

void set_destination(int32_t image_ref) {
  if (error_pending()) return;
  int32_t slot = resolve_image_ref(image_ref, true, destination_slot());
  if (!error_pending() && slot != 0) select_destination(slot);
}

// Each of these is 0 when nothing is selected, for example after a rebuild ran out of memory.
int32_t get_source() { return -source_slot(); }
int32_t get_destination() { return -destination_slot(); }
int32_t get_display() { return -display_page_slot(); }

int32_t image_pixel_size(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  if (image == nullptr) return 0;
  if (image->is_text) return 0;
  // Text images report 0, 32-bit images 4 bytes, and every palette mode 1 byte.
  return image->mode == 32 ? 4 : 1;
}

int32_t image_font(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  return image == nullptr ? 0 : static_cast<int32_t>(image->font);
}

uint32_t image_default_foreground(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  return image == nullptr ? 0 : image->foreground;
}

uint32_t image_default_background(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  return image == nullptr ? 0 : image->background;
}

int32_t image_transparent_color(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  if (image == nullptr) return 0;
  // Text images report -1. 32-bit images report 0, because their transparency lives in each
  // pixel's top byte.
  if (image->is_text) return -1;
  return image->mode == 32 ? 0 : image->transparent_color;
}

int32_t image_blending(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  // -1 means blending is on, and it can only be on for a 32-bit image.
  return image != nullptr && image->mode == 32 && image->blend_off == 0 ? -1 : 0;
}

int32_t image_width(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  return image == nullptr ? 0 : image->width;
}

int32_t image_height(int32_t image_ref, int32_t given) {
  if (error_pending()) return 0;
  const Image* image = referenced_image(image_ref, given);
  return image == nullptr ? 0 : image->height;
}

void enable_blending(int32_t image_ref, int32_t given) {
  if (error_pending()) return;
  Image* image = referenced_image(image_ref, given);
  if (image == nullptr) return;
  if (image->mode != 32) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  image->blend_off = 0;
}

void disable_blending(int32_t image_ref, int32_t given) {
  if (error_pending()) return;
  Image* image = referenced_image(image_ref, given);
  // Unlike enable_blending, a palette image is passed over without an error.
  if (image != nullptr && image->mode == 32) image->blend_off = 1;
}

void set_transparent_color(uint32_t colour, int32_t image_ref, int32_t flags) {
  if (error_pending()) return;
  bool clearing = (flags & kClearingForm) != 0;
  // Refuses a call that gives both forms or neither. For example flags 3 (clearing and colour) and
  // flags 0 are both refused.
  if (clearing == ((flags & kColourGiven) != 0)) {
    raise_error(kErrIllegalFunctionCall);
    return;
  }
  Image* image = referenced_image(image_ref, (flags & kImageGiven) != 0 ? 1 : 0);
  if (image == nullptr) return;
  if (image->is_text) {
    // Clearing transparency on a text image is allowed and does nothing; setting it raises an
    // error.
    if (!clearing) raise_error(kErrIllegalFunctionCall);
    return;
  }
  if (image->mode == 32) {
    if (clearing) return;
    // A 32-bit image has no transparent index. Instead, each pixel whose colour matches gets its
    // top byte cleared: with colour 0x102030, a pixel 0xFF102030 becomes 0x00102030.
    auto* pixels = reinterpret_cast<uint32_t*>(image->pixels);
    std::size_t count = static_cast<std::size_t>(image->width) * image->height;
    uint32_t key = colour & kRgbMask;
    for (std::size_t i = 0; i < count; ++i) {
      if ((pixels[i] & kRgbMask) == key) pixels[i] = key;
    }
    return;
  }
  if (clearing) {
    image->transparent_color = -1;
  } else if (colour < 256) {
    image->transparent_color = static_cast<int32_t>(colour);
  } else {
    raise_error(kErrIllegalFunctionCall);
  }
}

}  // namespace rt
