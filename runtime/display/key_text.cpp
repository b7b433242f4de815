#include "runtime/display/key_text.h"

#include <cstdio>

namespace rt {

namespace {

struct NamedKey {
  int32_t code;
  const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {kKeyPause, "Pause"},           {kKeyBreak, "Break"},
    {kKeyNumLockState, "NumLock"},  {kKeyCapsLockState, "CapsLock"},
    {kKeyScrollLock, "ScrollLock"}, {kKeyRightShift, "RightShift"},
    {kKeyLeftShift, "LeftShift"},   {kKeyRightCtrl, "RightCtrl"},
    {kKeyLeftCtrl, "LeftCtrl"},     {kKeyRightAlt, "RightAlt"},
    {kKeyLeftAlt, "LeftAlt"},       {kKeySysRq, "SysRq"},
    {8, "Backspace"},               {9, "Tab"},
    {13, "Enter"},                  {27, "Esc"},
    {32, "Space"},
    {0x4700, "Home"},               {0x4800, "Up"},
    {0x4900, "PageUp"},             {0x4B00, "Left"},
    {0x4D00, "Right"},              {0x4F00, "End"},
    {0x5000, "Down"},               {0x5100, "PageDown"},
    {0x5200, "Insert"},             {0x5300, "Delete"},
};

}  // namespace

std::string key_text(Key key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == key.code) return named.name;
  }
  char text[32];
  const int32_t code = key.code;
  if (code > 32 && code < 127) {
    std::snprintf(text, sizeof text, "'%c'", static_cast<char>(code));
  } else if (code > 0 && code < 256) {
    std::snprintf(text, sizeof text, "char %d", code);
  } else if (code >= 0x3B00 && code <= 0x4400 && code % 256 == 0) {
    std::snprintf(text, sizeof text, "F%d", (code - 0x3B00) / 256 + 1);
  } else if (code == 0x8500 || code == 0x8600) {
    std::snprintf(text, sizeof text, "F%d", (code - 0x8500) / 256 + 11);
  } else if (code % 256 == 0 && code > 0 && code < 0x10000) {
    std::snprintf(text, sizeof text, "scan 0x%02X", code / 256);
  } else {
    std::snprintf(text, sizeof text, "code %d", code);
  }
  return text;
}

std::string key_event_text(const KeyEvent& event) {
  std::string text = key_text(event.key) + (event.down ? " down" : " up");
  if (!event.modifiers) return text + " mods ?";
  const uint32_t m = *event.modifiers;
  if (m == 0) return text;
  text += " with";
  if (m & kModifierShift) text += " Shift";
  if (m & kModifierCtrl) text += " Ctrl";
  if (m & kModifierAlt) text += " Alt";
  return text;
}

}  // namespace rt
