/*
 * Splits message text at line feeds and wraps each piece at spaces.
 */
#include "runtime/frontend/window/message_layout.h"

namespace frontend::window {

namespace {

void wrap_one_line(const std::string& line, size_t columns, std::vector<std::string>& out) {
  size_t start = 0;
  while (line.size() - start > columns) {
    // The last space at or before start + columns; a space in that spot leaves a piece of exactly
    // columns characters, the space dropped.
    size_t cut = line.rfind(' ', start + columns);
    // A space only at start would give an empty piece, so the cut is made at columns.
    if (cut == std::string::npos || cut <= start) {
      out.push_back(line.substr(start, columns));  // one long word: cut it
      start += columns;
      continue;
    }
    out.push_back(line.substr(start, cut - start));
    start = cut + 1;
  }
  out.push_back(line.substr(start));
}

}  // namespace

std::vector<std::string> wrap_message_text(const std::string& text, size_t columns) {
  // Zero is taken as one so each cut moves forward.
  if (columns == 0) columns = 1;
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    // "a\n\nb" gives "a", "", "b".
    wrap_one_line(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                  columns, lines);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace frontend::window
