// A text screen made of the given rows, for the tests of what is read off a screen: each
// row's characters as matched cells, the rest of the screen blank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display/screen_text.h"

namespace mw_test {

inline rt::ScreenText screen_of_rows(const std::vector<std::string>& rows, int32_t columns) {
  rt::ScreenText s;
  s.columns = columns;
  s.rows = static_cast<int32_t>(rows.size());
  s.cells.resize(static_cast<size_t>(s.columns * s.rows));
  const auto width = static_cast<size_t>(columns);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size() && c < width; ++c) {
      s.cells[r * width + c].code = static_cast<uint8_t>(rows[r][c]);
      s.cells[r * width + c].matched = true;
    }
  return s;
}

}  // namespace mw_test
