// Palette indices turned into frame pixels: the fast path for pages of up to 16 colours
// must give exactly what a lookup of each index in the full palette gives.
#include "runtime/display/indexed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rt {
namespace {

std::vector<uint32_t> palette_of_distinct_colors() {
  std::vector<uint32_t> palette(256);
  // Every byte of every entry differs from the others' bytes in the same place, so a
  // swapped plane or pixel shows.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = 0x01000000u * (255 - i) + 0x010101u * i + 0x0102u;
  return palette;
}

struct Case {
  const char* name;
  size_t n;
  size_t colors;
  size_t out_offset;       // 1 leaves the output unaligned for vector stores
  size_t beyond_every;     // 0: all indices below 16; else every k-th index is 16 or more
};

TEST(IndexedPixels, EveryPathGivesThePaletteEntryOfEachIndex) {
  const Case cases[] = {
      {"empty", 0, 16, 0, 0},
      {"one pixel", 1, 16, 0, 0},
      {"just short of a chunk", 15, 16, 0, 0},
      {"one chunk", 16, 16, 0, 0},
      {"a chunk and a tail", 33, 16, 0, 0},
      {"three rows of the game's page and a tail", 640 * 3 + 5, 16, 0, 0},
      {"unaligned output", 640 + 7, 16, 1, 0},
      {"indices beyond the 16 colours", 640 + 9, 16, 0, 37},
      {"a chunk of nothing but such indices", 64, 16, 0, 1},
      {"a 256-colour page", 1000, 256, 0, 3},
  };
  const std::vector<uint32_t> palette = palette_of_distinct_colors();
  for (const Case& c : cases) {
    std::vector<uint8_t> indices(c.n);
    for (size_t i = 0; i < c.n; ++i) {
      indices[i] = static_cast<uint8_t>((i * 7 + i / 5) % 16);
      if (c.beyond_every != 0 && i % c.beyond_every == 0) indices[i] = static_cast<uint8_t>(16 + i % 240);
    }
    std::vector<uint32_t> out(c.n + c.out_offset + 1, 0xDEADBEEFu);
    expand_indexed_pixels(indices.data(), c.n, palette.data(), c.colors, out.data() + c.out_offset);
    for (size_t i = 0; i < c.n; ++i) {
      ASSERT_EQ(out[i + c.out_offset], palette[indices[i]]) << c.name << ", pixel " << i;
    }
    // Nothing written outside the frame.
    EXPECT_EQ(out[c.n + c.out_offset], 0xDEADBEEFu) << c.name;
    if (c.out_offset != 0) {
      EXPECT_EQ(out[0], 0xDEADBEEFu) << c.name;
    }
  }
}

}  // namespace
}  // namespace rt
