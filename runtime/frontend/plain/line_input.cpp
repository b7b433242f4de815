#include "runtime/frontend/plain/line_input.h"

#include <optional>

#include "runtime/display/code_page_437.h"
#include "runtime/frontend/utf8.h"

namespace frontend::plain {

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastAscii = 0x7E;
constexpr int kFirstHighCode = 128;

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
    const Utf8Step step = decode_utf8(line.substr(at));
    // A character cut off at the end of the line is no character either.
    if (step.kind != Utf8Step::Kind::Character) {
      ++at;
      continue;
    }
    at += step.length;
    if (const std::optional<uint8_t> code = screen_code(step.character)) keys.push_back(*code);
  }
  return keys;
}

bool console_line_ends_input(std::string& read) {
  constexpr char kEndOfInputKey = 0x1A;  // Ctrl+Z
  if (read.empty() || read[0] != kEndOfInputKey) return false;
  read.clear();
  return true;
}

}  // namespace frontend::plain
