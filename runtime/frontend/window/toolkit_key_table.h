// The window toolkit's special key numbers and the keys they stand for.
#pragma once

#include <cstdint>

#include "runtime/display/key.h"

namespace frontend::window {

struct ToolkitSpecialKey {
  int32_t special;
  rt::Key key;
};

inline constexpr ToolkitSpecialKey kToolkitSpecialKeys[] = {
    {1, rt::function_key(1)},   {2, rt::function_key(2)},   {3, rt::function_key(3)},
    {4, rt::function_key(4)},   {5, rt::function_key(5)},   {6, rt::function_key(6)},
    {7, rt::function_key(7)},   {8, rt::function_key(8)},   {9, rt::function_key(9)},
    {10, rt::function_key(10)}, {11, rt::function_key(11)}, {12, rt::function_key(12)},
    {100, rt::keys::kLeft},     {101, rt::keys::kUp},       {102, rt::keys::kRight},
    {103, rt::keys::kDown},     {104, rt::keys::kPageUp},   {105, rt::keys::kPageDown},
    {106, rt::keys::kHome},     {107, rt::keys::kEnd},      {108, rt::keys::kInsert},
    {112, rt::keys::kLeftShift}, {113, rt::keys::kRightShift},
    {114, rt::keys::kLeftCtrl},  {115, rt::keys::kRightCtrl},
    {116, rt::keys::kLeftAlt},   {117, rt::keys::kRightAlt},
};

// The character the toolkit hands over for Delete (and for Ctrl+Backspace).
inline constexpr int32_t kToolkitDeleteCharacter = 127;

}  // namespace frontend::window
