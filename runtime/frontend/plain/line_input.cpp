#include "runtime/frontend/plain/line_input.h"

#include <optional>

#include "runtime/display/code_page_437.h"

namespace frontend::plain {

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastAscii = 0x7E;
constexpr int kFirstHighCode = 128;

// One UTF-8 character from `bytes` at `at`, which moves past it; nullopt for a byte that
// starts no valid character (it alone is passed over).
std::optional<char32_t> next_character(std::string_view bytes, size_t& at) {
  const auto lead = static_cast<uint8_t>(bytes[at++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  size_t next = at;
  for (int i = 0; i < more; ++i, ++next) {
    if (next >= bytes.size()) return std::nullopt;
    const auto byte = static_cast<uint8_t>(bytes[next]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and code points past Unicode are not characters.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
  at = next;
  return c;
}

// The code page 437 code that shows `c`: printable ASCII as itself, the accented
// letters, box pieces and signs of the upper half by their code.
std::optional<uint8_t> screen_code(char32_t c) {
  if (c >= kFirstPrintable && c <= kLastAscii) return static_cast<uint8_t>(c);
  for (int code = kFirstHighCode; code < 256; ++code) {
    if (rt::kCodePage437[static_cast<size_t>(code)] == c) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace

void LineSplitter::feed(std::string_view bytes, std::deque<std::string>& lines) {
  for (char byte : bytes) {
    if (byte == '\n') {
      end_line(lines);
      continue;
    }
    started_ = true;
    if (partial_.size() < kLongestLineBytes) partial_.push_back(byte);
  }
}

void LineSplitter::finish(std::deque<std::string>& lines) {
  if (started_) end_line(lines);
}

void LineSplitter::end_line(std::deque<std::string>& lines) {
  if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
  lines.push_back(std::move(partial_));
  partial_.clear();
  started_ = false;
}

std::vector<uint8_t> line_keys(std::string_view line, size_t longest) {
  std::vector<uint8_t> keys;
  for (size_t at = 0; at < line.size() && keys.size() < longest;) {
    const std::optional<char32_t> c = next_character(line, at);
    if (!c) continue;
    if (const std::optional<uint8_t> code = screen_code(*c)) keys.push_back(*code);
  }
  return keys;
}

}  // namespace frontend::plain
