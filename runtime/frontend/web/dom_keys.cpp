#include "runtime/frontend/web/dom_keys.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "runtime/display/keyboard.h"
#include "runtime/frontend/web/dom_key_names.h"

namespace frontend::web {

namespace {

constexpr char32_t kLastCharacter = 0x7E;  // the keyboard model's rows end at '~'

std::optional<DomKey> named(std::string_view name, const NamedKey* begin, const NamedKey* end) {
  const NamedKey* found =
      std::find_if(begin, end, [name](const NamedKey& k) { return k.name == name; });
  if (found == end) return std::nullopt;
  return DomKey{found->special ? DomKey::Kind::Special : DomKey::Kind::Character, found->value};
}

// The one character a `key` value holds: printable ASCII only, since that is all the
// keyboard model has rows for; anything longer is a key name, not a character.
std::optional<char32_t> single_character(std::string_view key) {
  if (key.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(key[0]);
  if (c < 0x20 || c > kLastCharacter) return std::nullopt;
  return c;
}

// Ctrl with a letter types a control character, as a window toolkit hands it over (the
// keyboard model recovers the letter from it); other keys keep their character.
int32_t control_character(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return static_cast<int32_t>(c & 0x1F);
  return static_cast<int32_t>(c);
}

}  // namespace

DomKey dom_key(std::string_view code, std::string_view key, bool ctrl_held) {
  if (code == "Pause" || key == "Pause" || key == "Cancel") {
    return {ctrl_held || key == "Cancel" ? DomKey::Kind::Break : DomKey::Kind::Pause, 0};
  }
  if (code.substr(0, 6) == "Numpad") {
    if (auto k = named(key, std::begin(kNamedKeys), std::end(kNamedKeys))) return *k;
  }
  if (auto k = named(code, std::begin(kNamedCodes), std::end(kNamedCodes))) return *k;
  if (auto c = single_character(key)) {
    return {DomKey::Kind::Character, ctrl_held ? control_character(*c) : static_cast<int32_t>(*c)};
  }
  return {};
}

uint32_t dom_modifiers(bool shift, bool ctrl, bool alt) {
  return (shift ? rt::kModifierShift : 0) | (ctrl ? rt::kModifierCtrl : 0) |
         (alt ? rt::kModifierAlt : 0);
}

bool HeldKeys::press(std::string_view code, const DomKey& key) {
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

DomKey HeldKeys::release(std::string_view code) {
  for (int i = 0; i < count_; ++i) {
    if (code != held_[i].code) continue;
    const DomKey key = held_[i].key;
    held_[i] = held_[--count_];
    return key;
  }
  return {};
}

}  // namespace frontend::web
