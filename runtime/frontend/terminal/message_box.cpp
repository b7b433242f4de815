/*
 * Turns one key event into a box answer, or into none when the key means nothing for that box's
 * buttons.
 */
#include "runtime/frontend/terminal/message_box.h"

#include "runtime/frontend/terminal/key_sequences.h"

namespace frontend::terminal {

std::optional<host::MessageBoxAnswer> answer_of_key(const rt::KeyEvent& key,
                                                    host::MessageBoxButtons buttons) {
  // Any key held with Ctrl or Alt answers nothing, so Ctrl+Y does not answer Yes; a key with no
  // modifiers reported counts as none held.
  if (key.modifiers.value_or(0) & (rt::kModifierCtrl | rt::kModifierAlt)) return std::nullopt;
  const bool yes_no = buttons == host::MessageBoxButtons::YesNo;
  switch (key.key.code) {
    case rt::keys::kEnter.code:
    case ' ': return yes_no ? host::MessageBoxAnswer::Yes : host::MessageBoxAnswer::Ok;
    case rt::keys::kEscape.code:
      if (yes_no) return std::nullopt;  // a Yes/No box has no cancel answer
      return host::MessageBoxAnswer::Ok;
    case 'y':
    case 'Y':
      if (!yes_no) return std::nullopt;
      return host::MessageBoxAnswer::Yes;
    case 'n':
    case 'N':
      if (!yes_no) return std::nullopt;
      return host::MessageBoxAnswer::No;
    default: return std::nullopt;
  }
}

}  // namespace frontend::terminal
