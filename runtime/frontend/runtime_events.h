// The event source's side of the runtime: every front end hands its events to these,
// on its own thread, in the order they happened. Keys go to the keyboard model, in the
// runtime's own words (runtime/display/key.h, take_key_event in keyboard.h).
#pragma once

#include <cstdint>

#include "runtime/host/host.h"

namespace rt {

// Close requests (kind 1) and Pause/Break (kind 2, a = the key's code, b = +1 down,
// -1 up) as integers, for a caller that speaks them; a Pause or Break key is otherwise a
// key event like any other.
void window_event_hook(int32_t kind, int32_t a, int32_t b);

// The user asks to close what shows the game: the exit protocol runs, unless the script
// handles closing itself.
void close_request();

// Keys let go of while the keys went elsewhere never reach the model as releases: on
// losing the keys (to another window, a grab, a dialog) nothing stays pressed, and on
// getting them back the modifiers follow what the host holds (one it holds is held
// again without a press), and Scroll Lock is let go of if the host no longer holds it.
void focus_lost();
void focus_gained(const host::HostKeyState& held);

// What showed the game has gone (the display server ended, the window was destroyed
// from outside): says so on stderr and ends the process with host::kFailureExitCode, once,
// whichever thread sees it first. Other threads that see it wait for that end.
[[noreturn]] void display_gone(const char* what);

}  // namespace rt
