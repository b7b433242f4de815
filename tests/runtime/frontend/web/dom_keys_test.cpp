// DOM key events as the keyboard model takes them.
#include "runtime/frontend/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend::web {
namespace {

using Kind = DomKey::Kind;

struct Case {
  const char* code;
  const char* key;
  bool ctrl;
  Kind kind;
  int32_t value;
};

// The physical key names what types nothing; the typed character wins elsewhere, so an
// AZERTY 'a' (on the QWERTY 'q' key) is an 'a', and a QWERTZ 'z' (on 'y') a 'z'.
TEST(DomKeysTest, EachKindOfKey) {
  const Case cases[] = {
      {"KeyQ", "a", false, Kind::Character, 'a'},       {"KeyY", "z", false, Kind::Character, 'z'},
      {"KeyA", "A", false, Kind::Character, 'A'},       {"Digit1", "!", false, Kind::Character, '!'},
      {"Space", " ", false, Kind::Character, ' '},      {"Enter", "Enter", false, Kind::Character, 13},
      {"NumpadEnter", "Enter", false, Kind::Character, 13},
      {"Backspace", "Backspace", false, Kind::Character, 8},
      {"Tab", "Tab", false, Kind::Character, 9},        {"Escape", "Escape", false, Kind::Character, 27},
      {"Delete", "Delete", false, Kind::Character, 127}, {"F1", "F1", false, Kind::Special, 1},
      {"F12", "F12", false, Kind::Special, 12},         {"ArrowUp", "ArrowUp", false, Kind::Special, 101},
      {"ShiftRight", "Shift", false, Kind::Special, 113},
      {"ControlLeft", "Control", false, Kind::Special, 114},
      {"AltRight", "AltGraph", false, Kind::Special, 117},
      // The keypad without Num Lock moves; with it, it types digits.
      {"Numpad4", "ArrowLeft", false, Kind::Special, 100}, {"Numpad4", "4", false, Kind::Character, '4'},
      {"Numpad7", "Home", false, Kind::Special, 106},
      // Ctrl with a letter is the control character a toolkit hands over.
      {"KeyF", "f", true, Kind::Character, 6},          {"KeyC", "C", true, Kind::Character, 3},
      {"Digit5", "5", true, Kind::Character, '5'},
      {"Pause", "Pause", false, Kind::Pause, 0},        {"Pause", "Pause", true, Kind::Break, 0},
      {"Pause", "Cancel", true, Kind::Break, 0},
      // Nothing the model has a row for: a dead key, a letter beyond ASCII, a phone's key.
      {"BracketLeft", "Dead", false, Kind::None, 0},    {"KeyE", "\xc3\xa9", false, Kind::None, 0},
      {"", "Unidentified", false, Kind::None, 0},       {"MetaLeft", "Meta", false, Kind::None, 0},
  };
  for (const Case& c : cases) {
    const DomKey k = dom_key(c.code, c.key, c.ctrl);
    EXPECT_EQ(k.kind, c.kind) << c.code << " " << c.key;
    EXPECT_EQ(k.value, c.value) << c.code << " " << c.key;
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
  EXPECT_TRUE(held.press("KeyA", {Kind::Character, 'A'}));
  EXPECT_FALSE(held.press("KeyA", {Kind::Character, 'A'}));  // the browser's repeat
  const DomKey up = held.release("KeyA");
  EXPECT_EQ(up.kind, Kind::Character);
  EXPECT_EQ(up.value, 'A');
  EXPECT_EQ(held.release("KeyA").kind, Kind::None);  // a release never pressed
  EXPECT_EQ(held.count(), 0);
}

TEST(HeldKeysTest, ManyKeysAndLongNamesStayBounded) {
  HeldKeys held;
  for (int i = 0; i < HeldKeys::kMaxHeld + 5; ++i) {
    held.press("Key" + std::to_string(i), {Kind::Character, 'a'});
  }
  EXPECT_EQ(held.count(), HeldKeys::kMaxHeld);
  held.press(std::string(200, 'x'), {Kind::Character, 'b'});
  EXPECT_EQ(held.count(), HeldKeys::kMaxHeld);
  held.clear();
  EXPECT_EQ(held.count(), 0);
}

}  // namespace
}  // namespace frontend::web
