// The runtime's side of every front end's events.
#include "runtime/frontend/runtime_events.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "runtime/core/close_requests.h"
#include "runtime/core/refresh_wake.h"
#include "runtime/core/script_wake.h"
#include "runtime/display/key_text.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/fatal.h"
#include "runtime/host/trace.h"

namespace rt {

namespace {

constexpr int32_t kCloseEvent = 1;
constexpr int32_t kPauseBreakEvent = 2;
constexpr int64_t kOtherThreadWaitMs = 1000;

std::atomic<bool> g_display_gone{false};

// Lock states are toggles, not keys held down: they stay as they are.
bool is_toggle_state(int32_t code) {
  return code == kKeyNumLockState || code == kKeyCapsLockState ||
         code == kKeyScrollLockState || code == kKeyInsertState;
}

}  // namespace

void window_event_hook(int32_t kind, int32_t a, int32_t b) {
  if (kind == kCloseEvent) {
    MW_TRACE(events, "close requested");
    request_close(CloseReason::window_closed);
    raise_script_wake();  // a script that handles the close itself may be asleep in a read
    return;
  }
  if (kind != kPauseBreakEvent || (a != kKeyPause && a != kKeyBreak)) return;
  if (b != 1 && b != -1) return;
  take_key_event(KeyEvent{Key{a}, b == 1, std::nullopt});
}

void close_request() { window_event_hook(kCloseEvent, 0, 0); }

void focus_lost() {
  MW_TRACE(events, "focus lost: held keys go up");
  for (int32_t code : held_keys()) {
    if (!is_toggle_state(code)) key_released(code);
  }
}

void focus_gained(const host::HostKeyState& held) {
  const std::pair<bool, int32_t> modifiers[] = {
      {held.left_shift_down, kKeyLeftShift}, {held.right_shift_down, kKeyRightShift},
      {held.left_ctrl_down, kKeyLeftCtrl},   {held.right_ctrl_down, kKeyRightCtrl},
      {held.left_alt_down, kKeyLeftAlt},     {held.right_alt_down, kKeyRightAlt},
      {held.scroll_lock_down, kKeyScrollLock},
  };
  MW_TRACE(events, "focus gained, held: %s", [&] {
    std::string names;
    for (const auto& [down, code] : modifiers) {
      if (down) names += key_text(Key{code}) + " ";
    }
    return names;
  }().c_str());
  bool held_again = false;
  for (const auto& [down, code] : modifiers) {
    if ((key_is_down(code) != 0) == down) continue;
    if (!down) {
      key_released(code);
    } else if (code != kKeyScrollLock) {
      // Held again without a press: pressing would end a pause or make Ctrl with
      // Scroll Lock a Break the player never typed. (Scroll Lock itself would toggle.)
      held_key_add(code);
      held_again = true;
    }
  }
  if (held_again) update_shift_flags();
}

void display_gone(const char* what) {
  MW_TRACE(events, "display gone: %s", what);
  if (g_display_gone.exchange(true)) {
    for (;;) host::sleep_milliseconds(kOtherThreadWaitMs);
  }
  host::fatal("%s; the game ends.", what);
}

}  // namespace rt
