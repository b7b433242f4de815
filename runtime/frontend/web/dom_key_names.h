// The DOM `code` values of the keys that type no character, and the runtime keys they
// stand for.
#pragma once

#include <string_view>

#include "runtime/display/key.h"

namespace frontend::web {

// One row of a lookup table: `named` in dom_keys.cpp walks a table in order with `find_if` and
// returns the `key` of the first row whose `name` matches exactly.
struct NamedKey {
  // Compared case-sensitively with the event's `code` or `key` string, and must match it whole; it
  // views a string literal, so the tables stay constexpr and own no storage.
  std::string_view name;
  rt::Key key;
};

// Searched by the event's `code`, after the Cancel and Pause checks and the keypad's `key` lookup.
// A code not listed falls through to the typed character; "ShiftLeft", for example, gives
// kLeftShift whatever `key` says.
inline constexpr NamedKey kNamedCodes[] = {
    {"F1", rt::function_key(1)},   {"F2", rt::function_key(2)},   {"F3", rt::function_key(3)},
    {"F4", rt::function_key(4)},   {"F5", rt::function_key(5)},   {"F6", rt::function_key(6)},
    {"F7", rt::function_key(7)},   {"F8", rt::function_key(8)},   {"F9", rt::function_key(9)},
    {"F10", rt::function_key(10)}, {"F11", rt::function_key(11)}, {"F12", rt::function_key(12)},
    {"ArrowLeft", rt::keys::kLeft},       {"ArrowUp", rt::keys::kUp},
    {"ArrowRight", rt::keys::kRight},     {"ArrowDown", rt::keys::kDown},
    {"PageUp", rt::keys::kPageUp},        {"PageDown", rt::keys::kPageDown},
    {"Home", rt::keys::kHome},            {"End", rt::keys::kEnd},
    {"Insert", rt::keys::kInsert},        {"Delete", rt::keys::kDelete},
    {"ShiftLeft", rt::keys::kLeftShift},  {"ShiftRight", rt::keys::kRightShift},
    {"ControlLeft", rt::keys::kLeftCtrl}, {"ControlRight", rt::keys::kRightCtrl},
    {"AltLeft", rt::keys::kLeftAlt},      {"AltRight", rt::keys::kRightAlt},
    {"Enter", rt::keys::kEnter},          {"NumpadEnter", rt::keys::kEnter},
    {"Backspace", rt::keys::kBackspace},  {"Tab", rt::keys::kTab},
    {"Escape", rt::keys::kEscape},        {"Pause", rt::keys::kPause},
};

// The keypad without Num Lock: its `key` names what it does, its `code` the key.
inline constexpr NamedKey kNamedKeys[] = {
    {"ArrowLeft", rt::keys::kLeft},   {"ArrowUp", rt::keys::kUp},
    {"ArrowRight", rt::keys::kRight}, {"ArrowDown", rt::keys::kDown},
    {"PageUp", rt::keys::kPageUp},    {"PageDown", rt::keys::kPageDown},
    {"Home", rt::keys::kHome},        {"End", rt::keys::kEnd},
    {"Insert", rt::keys::kInsert},    {"Delete", rt::keys::kDelete},
    {"Enter", rt::keys::kEnter},
};

}  // namespace frontend::web
