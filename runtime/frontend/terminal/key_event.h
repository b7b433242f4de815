// A key as the terminal reports it: a character or one of the toolkit's special keys,
// with the modifiers the sequence carried. A terminal tells only presses; the front end
// lets each key go again at once.
#pragma once

#include <cstdint>

namespace frontend::terminal {

struct KeyEvent {
  enum class Kind : uint8_t { Character, Special };
  Kind kind = Kind::Character;
  // A character (0-255, code page 437 above 127), or the toolkit's special key number.
  int32_t value = 0;
  uint32_t modifiers = 0;  // the keyboard model's kModifierShift / Ctrl / Alt bits

  bool operator==(const KeyEvent&) const = default;
};

}  // namespace frontend::terminal
