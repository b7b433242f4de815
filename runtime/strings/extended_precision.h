// The script's extended values are the x87's 80-bit numbers: a 64-bit mantissa with an
// explicit integer bit and a 15-bit exponent. Where `long double` is that format (x86)
// these are plain copies; where it is wider (IEEE quad in WebAssembly) they give the
// x87's results: values rounded to a 64-bit mantissa, and the 10-byte image built and
// read bit by bit.
#pragma once

#include <cstdint>
#include <limits>

namespace rt {

inline constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64;
inline constexpr int kX87ImageBytes = 10;

// The value rounded (to nearest, ties to even) to what an x87 register holds; values
// beyond its range become infinities, values below it its denormals or zero.
long double round_to_x87(long double value);

// The 10-byte image of the value (little-endian mantissa, then sign and exponent).
void x87_image_of(long double value, uint8_t (&image)[kX87ImageBytes]);
long double x87_value_of(const uint8_t (&image)[kX87ImageBytes]);

}  // namespace rt
