// Asking the program to end: a stop (the program's own end, the error dialog's No, the
// break key) or a close request with its reason. The refresh thread reads them at the
// top of each pass and runs the exit sequence.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

// Why the user asked to close. Each reason is one bit of close_requests.
enum class CloseReason : uint32_t {
  window_closed = 1u << 0,  // the window's close button or the window manager
  break_key = 1u << 1,      // Ctrl+Break while the program handles closing itself
};

// Written only through the functions below; tests set them directly to stage a case.
extern std::atomic<uint8_t> stop_requested;          // the program wants to end
extern std::atomic<uint32_t> close_requests;         // CloseReason bits
// 0: any close request ends the program at once. This program never sets it (a script
// that handled its own closing would), so the break key stops the program; the tests
// set it to reach the other path.
extern std::atomic<uint32_t> program_handles_close;

// stop_requested = 1, and a sleeping refresh thread wakes to run the exit sequence.
void request_stop();
// Adds the reason to close_requests, and a sleeping refresh thread wakes to act on it.
void request_close(CloseReason reason);
// From here on a close request ends the program at once (the end-of-program wait).
void let_close_end_program();
bool program_handles_closing();

// Whether the refresh thread should start the exit sequence now: a stop, or a close
// request while the program does not handle closing itself.
bool stop_is_requested();
bool close_ends_program();

}  // namespace rt
