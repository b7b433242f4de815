// What terminals send for the keys that are not characters: xterm's CSI and SS3
// sequences, the VT220 "number ~" ones, rxvt's Home and End and the Linux console's
// F1-F5, each with the runtime key it stands for.
#pragma once

#include <cstdint>

#include "runtime/display/key.h"

namespace frontend::terminal {

// A key as a terminal reports it: a press (a terminal tells no releases) with the
// modifiers its bytes carried.
constexpr rt::KeyEvent typed(rt::Key key, uint32_t modifiers = 0) {
  return rt::KeyEvent{key, true, modifiers};
}
constexpr rt::KeyEvent typed(char character, uint32_t modifiers = 0) {
  return typed(rt::character_key(static_cast<uint8_t>(character)), modifiers);
}

// ESC [ number ~ (VT220, xterm, the Linux console, rxvt).
struct NumberedKey {
  int32_t number;
  rt::Key key;
};
inline constexpr NumberedKey kNumberedKeys[] = {
    {1, rt::keys::kHome},          {2, rt::keys::kInsert},        {3, rt::keys::kDelete},
    {4, rt::keys::kEnd},           {5, rt::keys::kPageUp},        {6, rt::keys::kPageDown},
    {7, rt::keys::kHome},          {8, rt::keys::kEnd},           {11, rt::function_key(1)},
    {12, rt::function_key(2)},     {13, rt::function_key(3)},     {14, rt::function_key(4)},
    {15, rt::function_key(5)},     {17, rt::function_key(6)},     {18, rt::function_key(7)},
    {19, rt::function_key(8)},     {20, rt::function_key(9)},     {21, rt::function_key(10)},
    {23, rt::function_key(11)},    {24, rt::function_key(12)},
};

// ESC [ letter and ESC O letter (xterm's normal and application cursor modes), with or
// without a "1;modifier" parameter.
struct LetterKey {
  char letter;
  bool after_csi;  // ESC [ letter
  bool after_ss3;  // ESC O letter
  rt::KeyEvent key;
};
inline constexpr LetterKey kLetterKeys[] = {
    {'A', true, true, typed(rt::keys::kUp)},
    {'B', true, true, typed(rt::keys::kDown)},
    {'C', true, true, typed(rt::keys::kRight)},
    {'D', true, true, typed(rt::keys::kLeft)},
    {'H', true, true, typed(rt::keys::kHome)},
    {'F', true, true, typed(rt::keys::kEnd)},
    {'P', true, true, typed(rt::function_key(1))},
    {'Q', true, true, typed(rt::function_key(2))},
    {'R', true, true, typed(rt::function_key(3))},
    {'S', true, true, typed(rt::function_key(4))},
    {'Z', true, false, typed(rt::keys::kTab, rt::kModifierShift)},
    {'M', false, true, typed(rt::keys::kEnter)},  // the keypad's Enter
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
inline constexpr char kLinuxConsoleFirstF = 'A';
inline constexpr char kLinuxConsoleLastF = 'E';

}  // namespace frontend::terminal
