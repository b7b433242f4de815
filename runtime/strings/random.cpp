#include "runtime/strings/random.h"

#include <bit>

#include "runtime/core/errors.h"
#include "runtime/core/library_gaps.h"

namespace rt {

namespace {

constexpr uint32_t kDefaultSeed = 0x50000;
constexpr uint32_t kMultiplier = 0xFD43FD;
constexpr uint32_t kIncrement = 0xC39EC3;
constexpr uint32_t kStateMask = 0xFFFFFF;
constexpr float kStateRange = 16777216.0f;  // 2^24: every state is exact in a single

struct RandomState {
  uint32_t seed = kDefaultSeed;
  uint32_t initial_seed = kDefaultSeed;
};

RandomState g_random;

void reseed_from_negative(float x) {
  const uint32_t bits = rt::bit_cast<uint32_t>(x);
  g_random.seed = (bits & kStateMask) + (bits >> 24);
}

void advance() { g_random.seed = (g_random.seed * kMultiplier + kIncrement) & kStateMask; }

}  // namespace

float random_number(float x, bool x_given) {
  if (error_pending()) return 0.0f;
  if (!x_given) x = 1.0f;
  if (x != 0.0f) {
    if (x < 0.0f) reseed_from_negative(x);
    advance();
  }
  return static_cast<float>(g_random.seed & kStateMask) / kStateRange;
}

void replace_random_seed(uint16_t seed16, bool restart) {
  // Bits 8 to 23 of the state come from the seed; the low byte is kept.
  const uint32_t base = restart ? g_random.initial_seed : g_random.seed;
  g_random.seed = (static_cast<uint32_t>(seed16) << 8) | (base & 0xFF);
}

uint16_t fold_seed_value(double value) {
  // The upper half of the value's bit pattern, folded into 16 bits.
  const auto high = static_cast<uint32_t>(rt::bit_cast<uint64_t>(value) >> 32);
  return static_cast<uint16_t>(((high >> 16) ^ high) & 0xFFFF);
}

uint32_t random_seed_value() { return g_random.seed; }

}  // namespace rt
