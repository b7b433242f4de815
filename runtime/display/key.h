// The runtime's own words for keys: what every front end turns its platform's key events
// into, at its edge, and what the keyboard model takes. A key is named by its code in the
// model's code space:
//  - a character key by the character it types (1-255, code page 437 above 127; the
//    letter itself when Ctrl is held, never the control character Ctrl makes of it);
//  - a function or navigation key by its PC scan code times 256 (F1 is 0x3B00);
//  - the modifier, lock, Pause and Break keys by the named codes below 300000.
#pragma once

#include <cstdint>
#include <optional>

namespace rt {

// Key codes beyond characters and extended keys.
inline constexpr int32_t kKeyPause = 100019;
inline constexpr int32_t kKeyNumLockState = 100300;
inline constexpr int32_t kKeyCapsLockState = 100301;
inline constexpr int32_t kKeyScrollLock = 100302;
inline constexpr int32_t kKeyRightShift = 100303;
inline constexpr int32_t kKeyLeftShift = 100304;
inline constexpr int32_t kKeyRightCtrl = 100305;
inline constexpr int32_t kKeyLeftCtrl = 100306;
inline constexpr int32_t kKeyRightAlt = 100307;
inline constexpr int32_t kKeyLeftAlt = 100308;
inline constexpr int32_t kKeySysRq = 100317;
inline constexpr int32_t kKeyBreak = 100318;
inline constexpr int32_t kKeyScrollLockState = 200011;
inline constexpr int32_t kKeyInsertState = 200012;
inline constexpr int32_t kKeyZero = 200013;  // stands for code 0 wherever a code is stored

// Modifier bits, as a source reports them held with a key event.
inline constexpr uint32_t kModifierShift = 1;
inline constexpr uint32_t kModifierCtrl = 2;
inline constexpr uint32_t kModifierAlt = 4;  // Meta counts as Alt

struct Key {
  int32_t code = 0;
  bool operator==(const Key&) const = default;
};

constexpr Key character_key(uint8_t character) { return Key{character}; }
constexpr Key function_key(int n) {  // F1 to F12
  return Key{n <= 10 ? 0x3B00 + (n - 1) * 0x100 : 0x8500 + (n - 11) * 0x100};
}

namespace keys {
inline constexpr Key kBackspace{8};
inline constexpr Key kTab{9};
inline constexpr Key kEnter{13};
inline constexpr Key kEscape{27};
inline constexpr Key kSpace{32};
inline constexpr Key kHome{0x4700};
inline constexpr Key kUp{0x4800};
inline constexpr Key kPageUp{0x4900};
inline constexpr Key kLeft{0x4B00};
inline constexpr Key kRight{0x4D00};
inline constexpr Key kEnd{0x4F00};
inline constexpr Key kDown{0x5000};
inline constexpr Key kPageDown{0x5100};
inline constexpr Key kInsert{0x5200};
inline constexpr Key kDelete{0x5300};
inline constexpr Key kLeftShift{kKeyLeftShift};
inline constexpr Key kRightShift{kKeyRightShift};
inline constexpr Key kLeftCtrl{kKeyLeftCtrl};
inline constexpr Key kRightCtrl{kKeyRightCtrl};
inline constexpr Key kLeftAlt{kKeyLeftAlt};
inline constexpr Key kRightAlt{kKeyRightAlt};
inline constexpr Key kScrollLock{kKeyScrollLock};
// Pause goes down as Break when Ctrl is held with it.
inline constexpr Key kPause{kKeyPause};
inline constexpr Key kBreak{kKeyBreak};
}  // namespace keys

// A key going down or up, with the modifiers its source reported held along with it
// (before or after the event, as the source tells it: a modifier key's own bit is not
// read). The keyboard model brings its Shift, Ctrl and Alt into line with them first, so
// a modifier let go of where the model could not see it never stays held. A source that
// cannot tell leaves them unknown.
struct KeyEvent {
  Key key;
  bool down = true;
  std::optional<uint32_t> modifiers;
  bool operator==(const KeyEvent&) const = default;
};

}  // namespace rt
