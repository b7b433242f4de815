// What the terminal shows besides the screen: the message box drawn over it, and the
// notice that takes its place while the terminal is too small for it. Both are cells,
// written like the screen's, so putting the screen back rewrites only what they covered.
#pragma once

#include <string>
#include <vector>

#include "runtime/display/screen_text.h"
#include "runtime/host/host.h"

namespace frontend::terminal {

// Splits at line feeds, then wraps at spaces so that no line is longer than `columns`;
// a word longer than a line is cut.
std::vector<std::string> wrap_text(const std::string& text, size_t columns);

// The box over the middle of `screen`: the caption in its top border, the text, and the
// buttons, the default one (answered by Enter) highlighted.
void draw_message_box(rt::ScreenText& screen, const std::string& text, const std::string& caption,
                      host::MessageBoxButtons buttons);

struct CellSize {
  int32_t columns = 0;
  int32_t rows = 0;
};
// A terminal of 0 x 0 did not say its size; it is taken to be large enough.
bool too_small(CellSize terminal, CellSize needed);
// The whole terminal: the size the screen needs and the size it has.
rt::ScreenText too_small_notice(CellSize terminal, CellSize needed);

}  // namespace frontend::terminal
