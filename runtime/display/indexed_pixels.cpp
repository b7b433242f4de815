#include "runtime/display/indexed_pixels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MW_HAVE_X86_SIMD 1
#endif

namespace rt {

namespace {

constexpr size_t kRegisterColors = 16;
constexpr size_t kChunk = 16;

void expand_one_by_one(const uint8_t* indices, size_t n, const uint32_t* palette,
                       uint32_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = palette[indices[i]];
}

#ifdef MW_HAVE_X86_SIMD
// The 16 colours as four byte planes (blue, green, red, alpha), one register each; a
// byte shuffle looks up sixteen pixels' bytes of one plane at once, and interleaving the
// planes gives the pixels. A chunk holding an index of 16 or more (a page whose bytes
// were set beyond its colours) is looked up one by one in the full palette.
__attribute__((target("ssse3"))) void expand_sixteen_colors(const uint8_t* indices, size_t n,
                                                            const uint32_t* palette,
                                                            uint32_t* out) {
  alignas(16) uint8_t planes[4][kRegisterColors];
  for (size_t c = 0; c < kRegisterColors; ++c)
    for (int b = 0; b < 4; ++b) planes[b][c] = static_cast<uint8_t>(palette[c] >> (8 * b));
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[0]));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[1]));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[2]));
  const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(planes[3]));
  const __m128i beyond = _mm_set1_epi8(static_cast<char>(0xF0));
  const __m128i zero = _mm_setzero_si128();
  // Plain stores: the next frame starts from a copy of this one, which then finds it in
  // the cache, where streaming stores would have sent it to memory.
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(index, beyond), zero)) != 0xFFFF) {
      expand_one_by_one(indices + i, kChunk, palette, out + i);
      continue;
    }
    const __m128i b = _mm_shuffle_epi8(blue, index);
    const __m128i g = _mm_shuffle_epi8(green, index);
    const __m128i r = _mm_shuffle_epi8(red, index);
    const __m128i a = _mm_shuffle_epi8(alpha, index);
    const __m128i bg_low = _mm_unpacklo_epi8(b, g), bg_high = _mm_unpackhi_epi8(b, g);
    const __m128i ra_low = _mm_unpacklo_epi8(r, a), ra_high = _mm_unpackhi_epi8(r, a);
    __m128i* to = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(bg_low, ra_low));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bg_low, ra_low));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bg_high, ra_high));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bg_high, ra_high));
  }
  expand_one_by_one(indices + i, n - i, palette, out + i);
}

bool has_byte_shuffle() {
  static const bool supported = __builtin_cpu_supports("ssse3");
  return supported;
}
#endif

}  // namespace

void expand_indexed_pixels(const uint8_t* indices, size_t n, const uint32_t* palette,
                           size_t colors, uint32_t* out) {
#ifdef MW_HAVE_X86_SIMD
  if (colors <= kRegisterColors && has_byte_shuffle()) {
    expand_sixteen_colors(indices, n, palette, out);
    return;
  }
#endif
  (void)colors;
  expand_one_by_one(indices, n, palette, out);
}

}  // namespace rt
