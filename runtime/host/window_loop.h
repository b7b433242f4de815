// The window's event loop. The toolkit would destroy the window on a close request and
// knows nothing of Pause and Break, so each platform takes those events before the
// toolkit sees them and hands them to the runtime, in the order they arrive among the
// keys the toolkit delivers.
#pragma once

namespace host {

struct WindowEventSink {
  void (*close_request)() = nullptr;                         // the window's close button
  void (*pause_break)(bool is_break, bool pressed) = nullptr;  // Break is Pause with Ctrl
  // Shift+Tab, where the toolkit hands it to no callback.
  void (*shift_tab)(bool pressed, bool ctrl, bool alt) = nullptr;
  void (*exposed)() = nullptr;  // part of the window was uncovered
  // How long the loop may wait for new events before the toolkit has work of its own
  // (its next timer); null waits 1 ms at most.
  int (*idle_wait_ms)() = nullptr;
};

// Ends the loop's current wait for events at once, so that the toolkit's turn runs now;
// callable from any thread, and a no-op before the loop runs. The composer calls it for
// every new frame, which lets the loop sleep long while nothing is new.
void wake_window_loop();

// Runs on the window thread once the toolkit's window exists, for the rest of the
// process: the toolkit's own event handling in turns, with a short wait for new events
// between them so that an idle window costs no processor time.
[[noreturn]] void run_window_loop(const WindowEventSink& sink);

}  // namespace host
