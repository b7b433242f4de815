/*
 * Renders keys and key events as text for the trace log. key_text tries the named keys first, then
 * F1 to F12 through function_key, then falls back on ranges of the code. key_event_text adds the
 * direction and the reported modifiers.
 */
#include "runtime/display/key_text.h"

#include <cstdio>

namespace rt {

namespace {

struct NamedKey {
  int32_t code;
  const char* name;
};
// Space (32) is named here, so the quoted-character case below starts above 32.
constexpr NamedKey kNamedKeys[] = {
    {kKeyPause, "Pause"},           {kKeyBreak, "Break"},
    {kKeyNumLockState, "NumLock"},  {kKeyCapsLockState, "CapsLock"},
    {kKeyScrollLock, "ScrollLock"}, {kKeyRightShift, "RightShift"},
    {kKeyLeftShift, "LeftShift"},   {kKeyRightCtrl, "RightCtrl"},
    {kKeyLeftCtrl, "LeftCtrl"},     {kKeyRightAlt, "RightAlt"},
    {kKeyLeftAlt, "LeftAlt"},       {kKeySysRq, "SysRq"},
    {keys::kBackspace.code, "Backspace"}, {keys::kTab.code, "Tab"},
    {keys::kEnter.code, "Enter"},     {keys::kEscape.code, "Esc"},
    {keys::kSpace.code, "Space"},
    {keys::kHome.code, "Home"},         {keys::kUp.code, "Up"},
    {keys::kPageUp.code, "PageUp"},     {keys::kLeft.code, "Left"},
    {keys::kRight.code, "Right"},       {keys::kEnd.code, "End"},
    {keys::kDown.code, "Down"},         {keys::kPageDown.code, "PageDown"},
    {keys::kInsert.code, "Insert"},     {keys::kDelete.code, "Delete"},
};

constexpr int kFunctionKeys = 12;

}  // namespace

std::string key_text(Key key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == key.code) return named.name;
  }
  char text[32];
  // These are checked before the scan range, so 0x3C00 reads "F2" rather than "scan 0x3C".
  for (int n = 1; n <= kFunctionKeys; ++n) {
    if (function_key(n) == key) {
      std::snprintf(text, sizeof text, "F%d", n);
      return text;
    }
  }
  const int32_t code = key.code;
  // Printable ASCII is quoted, for example 65 becomes "'A'".
  if (code > 32 && code < 127) {
    std::snprintf(text, sizeof text, "'%c'", static_cast<char>(code));
  } else if (code > 0 && code < 256) {
    std::snprintf(text, sizeof text, "char %d", code);
  } else if (code % 256 == 0 && code > 0 && code < 0x10000) {
    std::snprintf(text, sizeof text, "scan 0x%02X", code / 256);
  } else {
    std::snprintf(text, sizeof text, "code %d", code);
  }
  return text;
}

std::string key_event_text(const KeyEvent& event) {
  std::string text = key_text(event.key) + (event.down ? " down" : " up");
  // Unknown modifiers are marked, while a known empty set adds nothing.
  if (!event.modifiers) return text + " mods ?";
  const uint32_t m = *event.modifiers;
  if (m == 0) return text;
  // For example, modifiers 5 (Shift and Alt) give "'a' down with Shift Alt".
  text += " with";
  if (m & kModifierShift) text += " Shift";
  if (m & kModifierCtrl) text += " Ctrl";
  if (m & kModifierAlt) text += " Alt";
  return text;
}

}  // namespace rt
