#include "runtime/frontend/window/toolkit_keys.h"

#include "runtime/display/keyboard.h"
#include "runtime/frontend/window/toolkit_key_table.h"
#include "runtime/frontend/window/window_loop.h"
#include "runtime/host/trace.h"

namespace frontend::window {

namespace {

constexpr int32_t kLineFeed = 10;
constexpr int32_t kLastControlLetter = 26;  // Ctrl+Z

}  // namespace

rt::Key toolkit_character_key(int32_t character, uint32_t modifiers) {
  int32_t key = character & 0xFF;
  if ((modifiers & rt::kModifierCtrl) != 0) {
    if (key == kLineFeed) {
      key = rt::keys::kEnter.code;
    } else if (key >= 1 && key <= kLastControlLetter) {
      key += (modifiers & rt::kModifierShift) != 0 ? 'A' - 1 : 'a' - 1;
    }
  }
  if (key == kToolkitDeleteCharacter) return rt::keys::kDelete;
  return rt::Key{key};
}

std::optional<rt::Key> toolkit_special_key(int32_t special) {
  for (const ToolkitSpecialKey& mapping : kToolkitSpecialKeys) {
    if (mapping.special == special) return mapping.key;
  }
  return std::nullopt;
}

// The letter of Ctrl+letter takes its case from the toolkit's modifiers, as it always
// has (on X11 they count Caps Lock as Shift); the modifiers the model follows are the
// platform's own where it tells them apart.
void translate_char_key(int32_t character, bool press, uint32_t modifiers) {
  MW_TRACE(keys, "window: toolkit character %d %s, toolkit modifiers %u", character,
           press ? "down" : "up", modifiers);
  rt::take_key_event(rt::KeyEvent{toolkit_character_key(character, modifiers), press,
                                  key_callback_modifiers(modifiers)});
}

void translate_special_key(int32_t special, bool press, uint32_t modifiers) {
  const std::optional<rt::Key> key = toolkit_special_key(special);
  MW_TRACE(keys, "window: toolkit special key %d %s%s", special, press ? "down" : "up",
           key ? "" : ", not a key of the game");
  if (key) rt::take_key_event(rt::KeyEvent{*key, press, key_callback_modifiers(modifiers)});
}

}  // namespace frontend::window
