// The window's event loop. The toolkit would destroy the window on a close request and
// knows nothing of Pause and Break, focus or a lost display, so each platform takes
// those events before the toolkit sees them and hands them to the runtime, in the order
// they arrive among the keys the toolkit delivers.
#pragma once

#include <cstdint>

#include "runtime/display/key.h"

namespace frontend::window {

struct WindowEventSink {
  void (*close_request)() = nullptr;  // the window's close button
  // Keys the toolkit hands to no callback, in the runtime's words with the modifiers the
  // platform reported: Pause and Break everywhere; on X11 also Shift+Tab, and Alt and
  // Meta (the toolkit has no name for Alt let go of with Shift held).
  void (*key)(const rt::KeyEvent& event) = nullptr;
  void (*exposed)() = nullptr;  // part of the window was uncovered
  void (*focus)(bool gained) = nullptr;  // the keys come to the window or go elsewhere
  // The window can be seen, or not at all (minimised, unmapped, on another desktop).
  void (*visible)(bool shown) = nullptr;
  // How long the loop may wait for new events before the toolkit has work of its own
  // (its next timer); null waits 1 ms at most.
  int (*idle_wait_ms)() = nullptr;
  // Once, when the loop starts, where the window system tells of every change of the
  // host's lock keys (Caps, Num, Scroll Lock); then at each such change.
  void (*lock_keys_reported)() = nullptr;
  void (*lock_keys_changed)() = nullptr;
};

// Ends the loop's current wait for events at once, so that the toolkit's turn runs now;
// callable from any thread, and a no-op before the loop runs. Every new frame calls it,
// which lets the loop sleep long while nothing is new.
void wake_window_loop();

// The modifiers held with the key a toolkit callback is reporting now, from the
// platform's own event where it tells them better than the toolkit does (X11: the
// toolkit reports Caps Lock as Shift); else the toolkit's.
uint32_t key_callback_modifiers(uint32_t toolkit_modifiers);

// Before the window exists: whether the window system can be reached at all (on the
// display named, or the default one when null), with a message on stderr when not. From
// here on a lost connection ends the process once, with a message.
bool window_system_reachable(const char* display_name);

// Makes the host's key state queries ask the window system (X11: the server's keyboard
// and its lock indicators), before the runtime's threads ask. Windows answers them in
// the host layer itself.
void use_window_system_key_state();

// Names the window's class for the desktop (the X11 WM_CLASS), so that a shell matches
// the window with its menu entry and icon. Windows keeps the toolkit's class name.
void name_window_class(const char* name);

// Runs on the window thread once the toolkit's window exists, for the rest of the
// process: the toolkit's own event handling in turns, with a wait for new events
// between them so that an idle window costs no processor time.
[[noreturn]] void run_window_loop(const WindowEventSink& sink);

}  // namespace frontend::window
