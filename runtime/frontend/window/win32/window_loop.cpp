// The window loop on Windows. The toolkit's window procedure is subclassed once the
// window exists, so the close request and the Pause and Break keys reach the runtime in
// the order they arrive among the other messages, and the toolkit never sees them.
#include "runtime/frontend/window/window_loop.h"

#include <windows.h>

#include <atomic>

#include <GL/freeglut.h>

namespace frontend::window {

namespace {

constexpr DWORD kIdleWaitMs = 1;
constexpr WPARAM kCtrlBreakCharacter = 0x03;  // what Ctrl+Break also turns into

struct LoopState {
  WindowEventSink sink;
  WNDPROC toolkit_procedure = nullptr;
  // Ctrl+Break is also translated into a Ctrl+C character; that one is not a key press.
  bool drop_break_character = false;
  std::atomic<HANDLE> wake_event{nullptr};  // set once woken; null before the loop runs
};
LoopState g_loop;

bool is_key_message(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

bool is_pause_or_break(WPARAM virtual_key) {
  return virtual_key == VK_PAUSE || virtual_key == VK_CANCEL;
}

bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

// The modifiers as the window thread's view of the keyboard has them with this message.
uint32_t modifiers_now() {
  uint32_t modifiers = 0;
  if (held(VK_SHIFT)) modifiers |= rt::kModifierShift;
  if (held(VK_CONTROL)) modifiers |= rt::kModifierCtrl;
  if (held(VK_MENU)) modifiers |= rt::kModifierAlt;
  return modifiers;
}

void deliver_pause_or_break(UINT message, WPARAM virtual_key) {
  bool pressed = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (virtual_key == VK_CANCEL && pressed) g_loop.drop_break_character = true;
  const rt::Key key = virtual_key == VK_CANCEL ? rt::keys::kBreak : rt::keys::kPause;
  if (g_loop.sink.key) g_loop.sink.key(rt::KeyEvent{key, pressed, modifiers_now()});
}

// Focus and whether the window can be seen; the toolkit still sees these messages.
void note_window_state(UINT message, WPARAM wparam) {
  const WindowEventSink& sink = g_loop.sink;
  if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && sink.focus) {
    sink.focus(message == WM_SETFOCUS);
  } else if (message == WM_SIZE && sink.visible) {
    sink.visible(wparam != SIZE_MINIMIZED);
  } else if (message == WM_SHOWWINDOW && sink.visible) {
    sink.visible(wparam != FALSE);
  }
}

LRESULT CALLBACK runtime_window_procedure(HWND window, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
  if (message == WM_CLOSE) {
    if (g_loop.sink.close_request) g_loop.sink.close_request();
    return 0;
  }
  if (is_key_message(message) && is_pause_or_break(wparam)) {
    deliver_pause_or_break(message, wparam);
    return 0;
  }
  if (message == WM_CHAR && g_loop.drop_break_character) {
    g_loop.drop_break_character = false;
    if (wparam == kCtrlBreakCharacter) return 0;
  }
  if (message == WM_PAINT && g_loop.sink.exposed) g_loop.sink.exposed();
  note_window_state(message, wparam);
  return CallWindowProcA(g_loop.toolkit_procedure, window, message, wparam, lparam);
}

void subclass_toolkit_window() {
  HWND window = WindowFromDC(wglGetCurrentDC());
  if (window == nullptr) return;
  LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC,
                                        reinterpret_cast<LONG_PTR>(runtime_window_procedure));
  g_loop.toolkit_procedure = reinterpret_cast<WNDPROC>(previous);
}

}  // namespace

// The toolkit creates its window itself and reports a failure only by ending the
// process; on Windows a desktop to create it on is always there.
bool window_system_reachable(const char*) { return true; }

void use_window_system_key_state() {}

void name_window_class(const char*) {}

void run_window_loop(const WindowEventSink& sink) {
  g_loop.sink = sink;
  subclass_toolkit_window();
  HANDLE wake_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);  // resets as it wakes
  g_loop.wake_event.store(wake_event);
  for (;;) {
    glutMainLoopEvent();
    const DWORD limit = g_loop.sink.idle_wait_ms ? static_cast<DWORD>(g_loop.sink.idle_wait_ms())
                                                 : kIdleWaitMs;
    MsgWaitForMultipleObjects(wake_event != nullptr ? 1 : 0, &wake_event, FALSE, limit,
                              QS_ALLINPUT);
  }
}

// The toolkit reads Shift, Ctrl and Alt from the keys' own states here.
uint32_t key_callback_modifiers(uint32_t toolkit_modifiers) { return toolkit_modifiers; }

void wake_window_loop() {
  if (HANDLE wake_event = g_loop.wake_event.load()) SetEvent(wake_event);
}

}  // namespace frontend::window
