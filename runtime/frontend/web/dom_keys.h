// A browser's key events as the keyboard model takes them. The physical key (the DOM
// `code`) names the keys that type nothing: arrows, function keys, modifiers, Pause;
// the typed character (the DOM `key`) gives the character, so that a player on an
// AZERTY or QWERTZ layout types what the keys show.
#pragma once

#include <cstdint>
#include <string_view>

namespace frontend::web {

struct DomKey {
  enum class Kind { None, Character, Special, Pause, Break };
  Kind kind = Kind::None;
  int32_t value = 0;  // the character (0-255), or the special key's number
};

// What a key event with this `code` and `key` is to the model; Kind::None for keys it
// has no use for (a dead key, a character outside the code page).
DomKey dom_key(std::string_view code, std::string_view key, bool ctrl_held);

// The keyboard model's modifier bits of an event's modifier flags.
uint32_t dom_modifiers(bool shift, bool ctrl, bool alt);

// Remembers the character each physical key went down with, so that its release lets
// go of the same character even when Shift was let go of first ('A' down, 'a' up).
class HeldKeys {
 public:
  static constexpr int kMaxHeld = 32;
  // Records a key going down; false when it was already down (the browser's repeat).
  bool press(std::string_view code, const DomKey& key);
  // The key as it went down; Kind::None when this code is not held.
  DomKey release(std::string_view code);
  void clear() { count_ = 0; }
  int count() const { return count_; }

 private:
  struct Entry {
    char code[24];
    DomKey key;
  };
  Entry held_[kMaxHeld];
  int count_ = 0;
};

}  // namespace frontend::web
