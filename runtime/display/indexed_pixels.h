// Turning a page of one palette index per byte into 32-bit frame pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

// out[i] = palette[indices[i]] for i < n. The palette has 256 entries; when only the
// first `colors` can be in use (16 on the game's page), a fast path keeps those colours
// in registers and turns sixteen indices into pixels at a time.
void expand_indexed_pixels(const uint8_t* indices, size_t n, const uint32_t* palette,
                           size_t colors, uint32_t* out);

}  // namespace rt
