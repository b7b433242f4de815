// DOM key events as the keyboard model takes them.
#include "runtime/frontend/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace frontend::web {
namespace {

using rt::Key;
namespace keys = rt::keys;

struct Case {
  const char* code;
  const char* key;
  std::optional<Key> expected;
  uint32_t modifiers = 0;
};

// The physical key names what types nothing; the typed character wins elsewhere, so an
// AZERTY 'a' (on the QWERTY 'q' key) is an 'a', and a QWERTZ 'z' (on 'y') a 'z'.
TEST(DomKeysTest, EachKindOfKey) {
  const Case cases[] = {
      {"KeyQ", "a", rt::character_key('a')},       {"KeyY", "z", rt::character_key('z')},
      {"KeyA", "A", rt::character_key('A')},       {"Digit1", "!", rt::character_key('!')},
      {"Space", " ", rt::character_key(' ')},      {"Enter", "Enter", keys::kEnter},
      {"NumpadEnter", "Enter", keys::kEnter},
      {"Backspace", "Backspace", keys::kBackspace},
      {"Tab", "Tab", keys::kTab},                  {"Escape", "Escape", keys::kEscape},
      {"Delete", "Delete", keys::kDelete},         {"F1", "F1", rt::function_key(1)},
      {"F12", "F12", rt::function_key(12)},        {"ArrowUp", "ArrowUp", keys::kUp},
      {"ShiftRight", "Shift", keys::kRightShift},
      {"ControlLeft", "Control", keys::kLeftCtrl},
      {"AltRight", "AltGraph", keys::kRightAlt},
      // The keypad without Num Lock moves; with it, it types digits.
      {"Numpad4", "ArrowLeft", keys::kLeft},       {"Numpad4", "4", rt::character_key('4')},
      {"Numpad7", "Home", keys::kHome},
      {"KeyC", "C", rt::character_key('C')},
      // Ctrl+letter is the letter (Ctrl comes with the event's modifiers), its case that
      // of Shift alone: Caps Lock on gives the key "C" all the same.
      {"KeyF", "f", rt::character_key('f'), rt::kModifierCtrl},
      {"KeyC", "C", rt::character_key('c'), rt::kModifierCtrl},
      {"KeyC", "C", rt::character_key('C'), rt::kModifierCtrl | rt::kModifierShift},
      {"KeyC", "c", rt::character_key('C'), rt::kModifierCtrl | rt::kModifierShift},
      {"Digit5", "5", rt::character_key('5'), rt::kModifierCtrl},
      {"Pause", "Pause", keys::kPause},            {"Pause", "Cancel", keys::kBreak},
      // Nothing the model has a row for: a dead key, a letter beyond ASCII, a phone's key,
      // the OS key.
      {"BracketLeft", "Dead", std::nullopt},       {"KeyE", "\xc3\xa9", std::nullopt},
      {"", "Unidentified", std::nullopt},          {"MetaLeft", "Meta", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dom_key(c.code, c.key, c.modifiers), c.expected)
        << c.code << " " << c.key << " modifiers " << c.modifiers;
  }
}

TEST(DomKeysTest, ModifierBitsAreTheModels) {
  EXPECT_EQ(dom_modifiers(false, false, false), 0u);
  EXPECT_EQ(dom_modifiers(true, false, false), 1u);
  EXPECT_EQ(dom_modifiers(false, true, false), 2u);
  EXPECT_EQ(dom_modifiers(true, true, true), 7u);
}

// Shift let go of before the letter: the letter's release is the 'A' that went down.
TEST(HeldKeysTest, ReleaseIsWhatWentDown) {
  HeldKeys held;
  EXPECT_TRUE(held.press("KeyA", rt::character_key('A')));
  EXPECT_FALSE(held.press("KeyA", rt::character_key('A')));  // the browser's repeat
  EXPECT_EQ(held.release("KeyA"), std::optional<Key>(rt::character_key('A')));
  EXPECT_EQ(held.release("KeyA"), std::nullopt);  // a release never pressed
  EXPECT_EQ(held.count(), 0);
}

TEST(HeldKeysTest, ManyKeysAndLongNamesStayBounded) {
  HeldKeys held;
  for (int i = 0; i < HeldKeys::kMaxHeld + 5; ++i) {
    held.press("Key" + std::to_string(i), rt::character_key('a'));
  }
  EXPECT_EQ(held.count(), HeldKeys::kMaxHeld);
  held.press(std::string(200, 'x'), rt::character_key('b'));
  EXPECT_EQ(held.count(), HeldKeys::kMaxHeld);
  held.clear();
  EXPECT_EQ(held.count(), 0);
}

}  // namespace
}  // namespace frontend::web
