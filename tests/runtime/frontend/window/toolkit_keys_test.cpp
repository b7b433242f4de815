// The window toolkit's key callbacks, turned into the runtime's key events: the
// toolkit's numbers go no further than this translation.
#include "runtime/frontend/window/toolkit_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/display/keyboard.h"
#include "tests/support/keyboard_fixture.h"

namespace frontend::window {
namespace {

using rt::Key;
using rt::kModifierAlt;
using rt::kModifierCtrl;
using rt::kModifierShift;
namespace keys = rt::keys;

TEST(ToolkitKeys, CharacterCallbacksAreTheKeysTheyStandFor) {
  struct Case {
    int32_t character;
    uint32_t modifiers;
    Key key;
  };
  const Case cases[] = {
      {'a', 0, rt::character_key('a')},
      {'A', kModifierShift, rt::character_key('A')},
      {1, kModifierCtrl, rt::character_key('a')},                   // Ctrl+A
      {26, kModifierCtrl, rt::character_key('z')},                  // Ctrl+Z
      {1, kModifierCtrl | kModifierShift, rt::character_key('A')},  // Ctrl+Shift+A
      {10, kModifierCtrl, keys::kEnter},                            // Ctrl+Enter
      {127, 0, keys::kDelete},
      {127, kModifierCtrl, keys::kDelete},  // Ctrl+Backspace
      {13, 0, keys::kEnter},
      {9, kModifierShift, keys::kTab},
      {8, kModifierAlt, keys::kBackspace},
      {27, 0, keys::kEscape},
      {0, kModifierCtrl, Key{0}},  // Ctrl+2 or Ctrl+Space
      {28, kModifierCtrl, Key{28}},
      {1, 0, Key{1}},              // a control character typed without Ctrl stays itself
      {0x1C8, 0, Key{0xC8}},       // only the low byte is a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit_character_key(c.character, c.modifiers), c.key)
        << "character " << c.character << " modifiers " << c.modifiers;
  }
}

TEST(ToolkitKeys, SpecialKeyNumbersMapToFunctionNavigationAndModifierKeys) {
  const std::pair<int32_t, Key> mapping[] = {
      {1, rt::function_key(1)},   {10, rt::function_key(10)},  {11, rt::function_key(11)},
      {12, rt::function_key(12)}, {100, keys::kLeft},          {101, keys::kUp},
      {102, keys::kRight},        {103, keys::kDown},          {104, keys::kPageUp},
      {105, keys::kPageDown},     {106, keys::kHome},          {107, keys::kEnd},
      {108, keys::kInsert},       {112, keys::kLeftShift},     {113, keys::kRightShift},
      {114, keys::kLeftCtrl},     {115, keys::kRightCtrl},     {116, keys::kLeftAlt},
      {117, keys::kRightAlt},
  };
  for (const auto& [special, key] : mapping) {
    EXPECT_EQ(toolkit_special_key(special), std::optional<Key>(key)) << "special key " << special;
  }
  for (int32_t special : {0, 13, 99, 109, 110, 118, 200, -1, 1 << 30}) {
    EXPECT_EQ(toolkit_special_key(special), std::nullopt) << "special key " << special;
  }
}

// The codes the model receives from the callbacks: the same as the tables give a PC.
class ToolkitTyping : public mw_test::KeyboardFixture {
 protected:
  static std::vector<int32_t> drain_hits() {
    std::vector<int32_t> codes;
    for (int32_t c = rt::read_key_hit(); c != 0; c = rt::read_key_hit()) codes.push_back(c);
    return codes;
  }
};

TEST_F(ToolkitTyping, CallbacksReachTheModelWithTheirModifiers) {
  translate_special_key(114, true, 0);           // left Ctrl; its own bit comes after it
  translate_char_key(1, true, kModifierCtrl);    // Ctrl+A
  translate_char_key(1, false, kModifierCtrl);
  translate_special_key(114, false, kModifierCtrl);
  translate_special_key(105, true, 0);           // Page Down
  EXPECT_EQ(drain_hits(), (std::vector<int32_t>{rt::kKeyLeftCtrl, 'a', -'a', -rt::kKeyLeftCtrl,
                                                0x5100}));
  EXPECT_EQ(read_one(), std::string(1, '\x01'));
  EXPECT_EQ(read_one(), std::string("\0\x51", 2));
}

// Alt let go of with Shift held reaches the toolkit as a key it has no number for: the
// next callback's modifiers still let go of Alt, so Enter sends the command.
TEST_F(ToolkitTyping, AnAltReleaseTheToolkitCannotNameDoesNotStick) {
  translate_special_key(112, true, 0);                             // Shift
  translate_special_key(116, true, kModifierShift);                // Alt
  translate_special_key(116 + 1000, false, kModifierShift | kModifierAlt);  // unnamed
  translate_special_key(112, false, kModifierShift);
  translate_char_key(13, true, 0);
  EXPECT_EQ(rt::key_is_down(rt::kKeyLeftAlt), 0);
  EXPECT_EQ(drain_hits(), (std::vector<int32_t>{rt::kKeyLeftShift, rt::kKeyLeftAlt,
                                                -rt::kKeyLeftAlt, -rt::kKeyLeftShift, 13}));
  EXPECT_EQ(read_one(), "\r");
}

}  // namespace
}  // namespace frontend::window
