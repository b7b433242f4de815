// The message box on Windows: MessageBoxA, system-modal so that it stays above the game
// window whichever thread asks. Tests answer it through the hook.
#include <windows.h>

#include <mutex>

#include "runtime/host/host.h"

namespace host {

namespace {

struct HookSlot {
  std::mutex mutex;
  MessageBoxHook hook;
};
HookSlot& hook_slot() {
  static HookSlot slot;
  return slot;
}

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

void set_message_box_hook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(hook_slot().mutex);
  hook_slot().hook = std::move(hook);
}

MessageBoxAnswer message_box(const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(hook_slot().mutex);
    hook = hook_slot().hook;
  }
  if (hook) return hook(text, caption, buttons);
  int result = MessageBoxA(nullptr, text.c_str(), caption.c_str(), box_style(buttons));
  return answer_of(result, buttons);
}

}  // namespace host
