// What terminals send for the keys that are not characters: xterm's CSI and SS3
// sequences, the VT220 "number ~" ones, rxvt's Home and End and the Linux console's
// F1-F5. Every key here maps to the toolkit's special key number, or to the character
// the window hands over for it (Delete is 127, Shift+Tab is Tab with Shift).
#pragma once

#include <cstdint>

#include "runtime/display/keyboard.h"
#include "runtime/frontend/terminal/key_event.h"

namespace frontend::terminal {

// The toolkit's special key numbers.
inline constexpr int32_t kSpecialF1 = 1;  // F1..F12 are 1..12
inline constexpr int32_t kSpecialLeft = 100;
inline constexpr int32_t kSpecialUp = 101;
inline constexpr int32_t kSpecialRight = 102;
inline constexpr int32_t kSpecialDown = 103;
inline constexpr int32_t kSpecialPageUp = 104;
inline constexpr int32_t kSpecialPageDown = 105;
inline constexpr int32_t kSpecialHome = 106;
inline constexpr int32_t kSpecialEnd = 107;
inline constexpr int32_t kSpecialInsert = 108;
inline constexpr int32_t kSpecialLeftShift = 112;
inline constexpr int32_t kSpecialLeftCtrl = 114;
inline constexpr int32_t kSpecialLeftAlt = 116;

inline constexpr int32_t kCharBackspace = 8;
inline constexpr int32_t kCharTab = 9;
inline constexpr int32_t kCharEnter = 13;
inline constexpr int32_t kCharEscape = 27;
inline constexpr int32_t kCharDelete = 127;

constexpr KeyEvent special(int32_t number, uint32_t modifiers = 0) {
  return KeyEvent{KeyEvent::Kind::Special, number, modifiers};
}
constexpr KeyEvent character(int32_t code, uint32_t modifiers = 0) {
  return KeyEvent{KeyEvent::Kind::Character, code, modifiers};
}

// ESC [ number ~ (VT220, xterm, the Linux console, rxvt).
struct NumberedKey {
  int32_t number;
  KeyEvent key;
};
inline constexpr NumberedKey kNumberedKeys[] = {
    {1, special(kSpecialHome)},       {2, special(kSpecialInsert)},
    {3, character(kCharDelete)},      {4, special(kSpecialEnd)},
    {5, special(kSpecialPageUp)},     {6, special(kSpecialPageDown)},
    {7, special(kSpecialHome)},       {8, special(kSpecialEnd)},
    {11, special(kSpecialF1)},        {12, special(kSpecialF1 + 1)},
    {13, special(kSpecialF1 + 2)},    {14, special(kSpecialF1 + 3)},
    {15, special(kSpecialF1 + 4)},    {17, special(kSpecialF1 + 5)},
    {18, special(kSpecialF1 + 6)},    {19, special(kSpecialF1 + 7)},
    {20, special(kSpecialF1 + 8)},    {21, special(kSpecialF1 + 9)},
    {23, special(kSpecialF1 + 10)},   {24, special(kSpecialF1 + 11)},
};

// ESC [ letter and ESC O letter (xterm's normal and application cursor modes), with or
// without a "1;modifier" parameter.
struct LetterKey {
  char letter;
  bool after_csi;  // ESC [ letter
  bool after_ss3;  // ESC O letter
  KeyEvent key;
};
inline constexpr LetterKey kLetterKeys[] = {
    {'A', true, true, special(kSpecialUp)},
    {'B', true, true, special(kSpecialDown)},
    {'C', true, true, special(kSpecialRight)},
    {'D', true, true, special(kSpecialLeft)},
    {'H', true, true, special(kSpecialHome)},
    {'F', true, true, special(kSpecialEnd)},
    {'P', true, true, special(kSpecialF1)},
    {'Q', true, true, special(kSpecialF1 + 1)},
    {'R', true, true, special(kSpecialF1 + 2)},
    {'S', true, true, special(kSpecialF1 + 3)},
    {'Z', true, false, character(kCharTab, rt::kModifierShift)},
    {'M', false, true, character(kCharEnter)},  // the keypad's Enter
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
inline constexpr char kLinuxConsoleFirstF = 'A';
inline constexpr char kLinuxConsoleLastF = 'E';

}  // namespace frontend::terminal
