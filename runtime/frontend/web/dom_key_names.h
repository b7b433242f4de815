// The DOM `code` values of the keys that type no character, and the keyboard model's
// special key numbers (the toolkit's) or characters they stand for.
#pragma once

#include <cstdint>
#include <string_view>

namespace frontend::web {

struct NamedKey {
  std::string_view name;
  bool special;   // a special key number, else a character
  int32_t value;
};

inline constexpr NamedKey kNamedCodes[] = {
    {"F1", true, 1},          {"F2", true, 2},          {"F3", true, 3},
    {"F4", true, 4},          {"F5", true, 5},          {"F6", true, 6},
    {"F7", true, 7},          {"F8", true, 8},          {"F9", true, 9},
    {"F10", true, 10},        {"F11", true, 11},        {"F12", true, 12},
    {"ArrowLeft", true, 100}, {"ArrowUp", true, 101},   {"ArrowRight", true, 102},
    {"ArrowDown", true, 103}, {"PageUp", true, 104},    {"PageDown", true, 105},
    {"Home", true, 106},      {"End", true, 107},       {"Insert", true, 108},
    {"ShiftLeft", true, 112}, {"ShiftRight", true, 113}, {"ControlLeft", true, 114},
    {"ControlRight", true, 115}, {"AltLeft", true, 116}, {"AltRight", true, 117},
    {"Enter", false, 13},     {"NumpadEnter", false, 13}, {"Backspace", false, 8},
    {"Tab", false, 9},        {"Escape", false, 27},    {"Delete", false, 127},
};

// The keypad without Num Lock: its `key` names what it does, its `code` the key.
inline constexpr NamedKey kNamedKeys[] = {
    {"ArrowLeft", true, 100}, {"ArrowUp", true, 101},   {"ArrowRight", true, 102},
    {"ArrowDown", true, 103}, {"PageUp", true, 104},    {"PageDown", true, 105},
    {"Home", true, 106},      {"End", true, 107},       {"Insert", true, 108},
    {"Delete", false, 127},   {"Enter", false, 13},
};

}  // namespace frontend::web
