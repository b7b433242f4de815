/*
 * Converts long doubles to and from the x87 80-bit format: parts_of splits a value into sign,
 * biased exponent and a 64-bit mantissa with an explicit integer bit, rounding as it goes, and
 * value_of rebuilds a long double from those parts. round_to_x87 runs a value through both, and
 * the image functions pack or unpack the parts as ten little-endian bytes. Where long double
 * already is that format, each public function returns or copies the value unchanged.
 */
#include "runtime/strings/extended_precision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt {

namespace {

constexpr int kExponentBias = 16383;
constexpr int kMaxBiasedExponent = 0x7FFF;  // infinities and not-a-numbers
constexpr int kMantissaBits = 64;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
// Every NaN gets this mantissa (the integer bit plus the top fraction bit), so its payload is lost
// while its sign is kept.
constexpr uint64_t kQuietNaN = kIntegerBit | (uint64_t{1} << 62);

struct X87Parts {
  bool negative = false;
  int biased_exponent = 0;
  uint64_t mantissa = 0;
};

// A mantissa of `value` scaled to an integer and rounded to nearest even; false when the
// rounding carried into a 65th bit.
bool rounded_mantissa(long double scaled, uint64_t& out) {
  const long double rounded = std::nearbyint(scaled);
  // Rounding can reach exactly 2^64, which would not fit in a uint64_t.
  if (rounded >= std::ldexp(1.0L, kMantissaBits)) return false;
  out = static_cast<uint64_t>(rounded);
  return true;
}

X87Parts parts_of(long double value) {
  X87Parts p;
  p.negative = std::signbit(value);
  const long double magnitude = std::fabs(value);
  if (std::isnan(value)) {
    p.biased_exponent = kMaxBiasedExponent;
    p.mantissa = kQuietNaN;
    return p;
  }
  if (std::isinf(value)) {
    p.biased_exponent = kMaxBiasedExponent;
    p.mantissa = kIntegerBit;
    return p;
  }
  if (magnitude == 0) return p;
  int exponent = 0;
  const long double fraction = std::frexp(magnitude, &exponent);  // in [0.5, 1)
  // frexp's fraction is half of the x87 mantissa, hence the minus one: 1.0 gives fraction 0.5 and
  // exponent 1, so biased is 16383 and the mantissa is 2^63, the integer bit alone.
  int biased = exponent - 1 + kExponentBias;
  if (biased <= 0) {
    // A denormal: the mantissa counts units of the smallest denormal, 2^(1-bias-63).
    const long double units = std::ldexp(magnitude, kExponentBias - 1 + kMantissaBits - 1);
    // The magnitude is below 2^(1-bias), so units stay below 2^63; rounding up to 2^63 reaches the
    // smallest normal, exponent 1.
    if (!rounded_mantissa(units, p.mantissa) || (p.mantissa & kIntegerBit)) {
      p.biased_exponent = 1;
      p.mantissa = kIntegerBit;
      return p;
    }
    // The exponent stays 0; a value rounding to no units becomes a zero with its sign.
    return p;
  }
  if (!rounded_mantissa(std::ldexp(fraction, kMantissaBits), p.mantissa)) {
    p.mantissa = kIntegerBit;
    ++biased;
  }
  // A carry or a large value that reaches the all-ones exponent becomes a signed infinity.
  if (biased >= kMaxBiasedExponent) {
    p.biased_exponent = kMaxBiasedExponent;
    p.mantissa = kIntegerBit;
    return p;
  }
  p.biased_exponent = biased;
  return p;
}

long double value_of(const X87Parts& p) {
  long double magnitude;
  if (p.biased_exponent == kMaxBiasedExponent) {
    // The shift drops the integer bit, so only the fraction bits tell NaN from infinity.
    const bool infinite = (p.mantissa << 1) == 0;
    magnitude = infinite ? std::numeric_limits<long double>::infinity()
                         : std::numeric_limits<long double>::quiet_NaN();
  } else {
    // A denormal (exponent 0) scales like exponent 1.
    const int exponent = std::max(p.biased_exponent, 1) - kExponentBias - (kMantissaBits - 1);
    magnitude = std::ldexp(static_cast<long double>(p.mantissa), exponent);
  }
  return p.negative ? -magnitude : magnitude;
}

}  // namespace

long double round_to_x87(long double value) {
  if constexpr (kLongDoubleIsX87) return value;
  return value_of(parts_of(value));
}

void x87_image_of(long double value, uint8_t (&image)[kX87ImageBytes]) {
  if constexpr (kLongDoubleIsX87) {
    std::memcpy(image, &value, kX87ImageBytes);
    return;
  }
  const X87Parts p = parts_of(value);
  for (int i = 0; i < 8; ++i) image[i] = static_cast<uint8_t>(p.mantissa >> (8 * i));
  // Bit 15 holds the sign and bits 0 to 14 hold the exponent.
  const uint16_t top = static_cast<uint16_t>((p.negative ? 0x8000 : 0) | p.biased_exponent);
  image[8] = static_cast<uint8_t>(top);
  image[9] = static_cast<uint8_t>(top >> 8);
}

long double x87_value_of(const uint8_t (&image)[kX87ImageBytes]) {
  if constexpr (kLongDoubleIsX87) {
    long double value = 0;
    std::memcpy(&value, image, kX87ImageBytes);
    return value;
  }
  X87Parts p;
  for (int i = 0; i < 8; ++i) p.mantissa |= static_cast<uint64_t>(image[i]) << (8 * i);
  const uint16_t top = static_cast<uint16_t>(image[8] | (image[9] << 8));
  p.negative = (top & 0x8000) != 0;
  p.biased_exponent = top & 0x7FFF;
  return value_of(p);
}

}  // namespace rt
