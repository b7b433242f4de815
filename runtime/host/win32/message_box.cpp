// The message box on Windows: MessageBoxA, system-modal so that it stays above the game
// window whichever thread asks. Tests answer it through the hook.
#include <windows.h>

#include <mutex>

#include "runtime/host/host.h"
#include "runtime/host/native.h"

namespace host {

namespace {

UINT box_style(MessageBoxButtons buttons) {
  UINT style = MB_SYSTEMMODAL | MB_SETFOREGROUND;
  return style | (buttons == MessageBoxButtons::YesNo ? MB_YESNO : MB_OK);
}

// Only Yes continues; anything else (No, OK, a failed box) is No for a Yes/No box.
MessageBoxAnswer answer_of(int result, MessageBoxButtons buttons) {
  if (buttons == MessageBoxButtons::Ok) return MessageBoxAnswer::Ok;
  return result == IDYES ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

}  // namespace

MessageBoxAnswer native::message_box(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons) {
  int result = MessageBoxA(nullptr, text.c_str(), caption.c_str(), box_style(buttons));
  return answer_of(result, buttons);
}

}  // namespace host
