#include "runtime/frontend/utf8.h"

#include <cstdint>

namespace frontend {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

struct Lead {
  size_t length;
  char32_t bits;
  char32_t least;  // below this the form is overlong
  // The second byte's range: narrower than a continuation byte's after the lead bytes
  // whose other forms are overlong, surrogates or past Unicode, so that such a form is
  // rejected as soon as its second byte is seen, not only once it is whole.
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
};

Lead lead_of(uint8_t b) {
  if (b < 0x80) return {1, b, 0};
  if (b < 0xC2) return {0, 0, 0};  // a continuation byte, or an overlong two-byte lead
  if (b < 0xE0) return {2, b & 0x1Fu, 0x80};
  if (b == 0xE0) return {3, b & 0x0Fu, 0x800, 0xA0, 0xBF};
  if (b == 0xED) return {3, b & 0x0Fu, 0x800, 0x80, 0x9F};
  if (b < 0xF0) return {3, b & 0x0Fu, 0x800};
  if (b == 0xF0) return {4, b & 0x07u, 0x10000, 0x90, 0xBF};
  if (b == 0xF4) return {4, b & 0x07u, 0x10000, 0x80, 0x8F};
  if (b < 0xF4) return {4, b & 0x07u, 0x10000};
  return {0, 0, 0};
}

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

Utf8Step invalid() { return {Utf8Step::Kind::Invalid, 0, 1}; }

}  // namespace

Utf8Step decode_utf8(std::string_view bytes) {
  const Lead lead = lead_of(static_cast<uint8_t>(bytes[0]));
  if (lead.length == 0) return invalid();
  char32_t c = lead.bits;
  for (size_t i = 1; i < lead.length; ++i) {
    if (i >= bytes.size()) return {Utf8Step::Kind::Incomplete, 0, bytes.size()};
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (!is_continuation(b)) return invalid();
    if (i == 1 && (b < lead.second_low || b > lead.second_high)) return invalid();
    c = (c << 6) | (b & 0x3Fu);
  }
  if (c < lead.least || (c >= kFirstSurrogate && c <= kLastSurrogate) || c > kLastCodePoint) {
    return invalid();
  }
  return {Utf8Step::Kind::Character, c, lead.length};
}

}  // namespace frontend
