// A browser's key events in the runtime's words. The physical key (the DOM `code`)
// names the keys that type nothing: arrows, function keys, modifiers, Pause; the typed
// character (the DOM `key`) gives the character, so that a player on an AZERTY or QWERTZ
// layout types what the keys show. Ctrl+letter is the letter with Ctrl held (its case
// following Shift alone), and Pause with Ctrl held goes down as Break in the keyboard
// model.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/display/key.h"

namespace frontend::web {

// The key of an event with this `code` and `key` and these modifiers (dom_modifiers);
// nullopt for keys the runtime has no use for (a dead key, a character outside the code
// page, the OS key).
std::optional<rt::Key> dom_key(std::string_view code, std::string_view key, uint32_t modifiers);

// The runtime's modifier bits of an event's modifier flags.
uint32_t dom_modifiers(bool shift, bool ctrl, bool alt);

// Remembers the key each physical key went down as, so that its release lets go of the
// same key even when Shift was let go of first ('A' down, 'a' up).
class HeldKeys {
 public:
  static constexpr int kMaxHeld = 32;
  // Records a key going down; false when it was already down (the browser's repeat).
  bool press(std::string_view code, rt::Key key);
  // The key as it went down; nullopt when this code is not held.
  std::optional<rt::Key> release(std::string_view code);
  void clear() { count_ = 0; }
  int count() const { return count_; }

 private:
  struct Entry {
    char code[24];
    rt::Key key;
  };
  Entry held_[kMaxHeld];
  int count_ = 0;
};

}  // namespace frontend::web
