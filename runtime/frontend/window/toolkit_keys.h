// The window toolkit's key callbacks in the runtime's words: the only place that knows
// the toolkit's numbers. Each takes the modifiers the toolkit reports with the callback
// (its Shift, Ctrl and Alt bits are the runtime's) and hands one key event to the
// keyboard model, with the modifiers as the platform's loop tells them where it tells
// them better (key_callback_modifiers in window_loop.h).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/display/key.h"

namespace frontend::window {

// A character callback's key: Ctrl+letter comes as a control character (recovered as the
// letter), Ctrl+Enter as a line feed, Delete as 127.
rt::Key toolkit_character_key(int32_t character, uint32_t modifiers);
// A special-key callback's key; nullopt for numbers the window has no use for.
std::optional<rt::Key> toolkit_special_key(int32_t special);

void translate_char_key(int32_t character, bool press, uint32_t modifiers);
void translate_special_key(int32_t special, bool press, uint32_t modifiers);

}  // namespace frontend::window
