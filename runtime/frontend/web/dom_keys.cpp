#include "runtime/frontend/web/dom_keys.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "runtime/frontend/web/dom_key_names.h"

namespace frontend::web {

namespace {

constexpr char32_t kLastCharacter = 0x7E;  // the keyboard model's rows end at '~'

std::optional<rt::Key> named(std::string_view name, const NamedKey* begin, const NamedKey* end) {
  const NamedKey* found =
      std::find_if(begin, end, [name](const NamedKey& k) { return k.name == name; });
  if (found == end) return std::nullopt;
  return found->key;
}

// The one character a `key` value holds: printable ASCII only, since that is all the
// keyboard model has rows for; anything longer is a key name, not a character.
std::optional<rt::Key> single_character(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(key[0]);
  if (c < 0x20 || c > kLastCharacter) return std::nullopt;
  return rt::character_key(c);
}

// With Ctrl held a letter's case follows Shift alone: Caps Lock makes no control key.
rt::Key control_letter(rt::Key key, uint32_t modifiers) {
  const int32_t c = key.code;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!letter || (modifiers & rt::kModifierCtrl) == 0) return key;
  const int32_t lower = c | 0x20;
  return rt::Key{(modifiers & rt::kModifierShift) != 0 ? lower - 0x20 : lower};
}

}  // namespace

std::optional<rt::Key> dom_key(std::string_view code, std::string_view key, uint32_t modifiers) {
  if (key == "Cancel") return rt::keys::kBreak;  // what some browsers say for Ctrl+Pause
  if (key == "Pause") return rt::keys::kPause;
  if (code.substr(0, 6) == "Numpad") {
    if (auto k = named(key, std::begin(kNamedKeys), std::end(kNamedKeys))) return k;
  }
  if (auto k = named(code, std::begin(kNamedCodes), std::end(kNamedCodes))) return k;
  if (auto k = single_character(key)) return control_letter(*k, modifiers);
  return std::nullopt;
}

uint32_t dom_modifiers(bool shift, bool ctrl, bool alt) {
  return (shift ? rt::kModifierShift : 0) | (ctrl ? rt::kModifierCtrl : 0) |
         (alt ? rt::kModifierAlt : 0);
}

bool HeldKeys::press(std::string_view code, rt::Key key) {
  for (int i = 0; i < count_; ++i) {
    if (code == held_[i].code) return false;
  }
  if (count_ == kMaxHeld || code.size() >= sizeof held_[0].code) return true;
  Entry& e = held_[count_++];
  std::memcpy(e.code, code.data(), code.size());
  e.code[code.size()] = '\0';
  e.key = key;
  return true;
}

std::optional<rt::Key> HeldKeys::release(std::string_view code) {
  for (int i = 0; i < count_; ++i) {
    if (code != held_[i].code) continue;
    const rt::Key key = held_[i].key;
    held_[i] = held_[--count_];
    return key;
  }
  return std::nullopt;
}

}  // namespace frontend::web
