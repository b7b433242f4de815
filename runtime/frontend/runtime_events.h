// The event source's side of the runtime: every front end hands its events to these,
// on its own thread, in the order they happened. Keys go to the keyboard model
// (runtime/display/keyboard.h: translate_char_key, translate_special_key).
#pragma once

#include <cstdint>

#include "runtime/host/host.h"

namespace rt {

// Close requests (kind 1) and Pause/Break (kind 2, a = the key's code, b = +1 down,
// -1 up) as the window's own event handling reports them.
void window_event_hook(int32_t kind, int32_t a, int32_t b);

// The user asks to close what shows the game: the exit protocol runs, unless the script
// handles closing itself.
void close_request();
// Pause or Break (Pause with Ctrl) went down or up.
void pause_break_event(bool is_break, bool pressed);

// Keys let go of while the keys went elsewhere never reach the model as releases: on
// losing the keys nothing stays pressed, and on getting them back any key the host no
// longer holds is let go of.
void focus_lost();
void focus_gained(const host::HostKeyState& held);

// What showed the game has gone (the display server ended, the window was destroyed
// from outside): says so on stderr and ends the process with a non-zero code, once,
// whichever thread sees it first. Other threads that see it wait for that end.
[[noreturn]] void display_gone(const char* what);
inline constexpr int kDisplayGoneExitCode = 1;

}  // namespace rt
