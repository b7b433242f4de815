// The words the screen model shares with the frame composer on the refresh thread. The
// screen model pauses composition around changes that reshape the display page; the
// composer answers, and says whether its last frame may seed the next one.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

// 1 the refresh thread composes frames, 0 the script shows them itself, -1 a hand-over
// to the script is pending (the composer finishes its pass and answers 0).
extern std::atomic<int32_t> auto_display;
// 0 free, 1 the screen model asks the composer to stand aside, 2 it has.
extern std::atomic<uint32_t> display_pause_request;
// The last composed frame may seed the next one; a reshaped page clears it.
extern std::atomic<uint8_t> previous_frame_valid;
// Set by start-up once the refresh thread is about to run: only then is there a
// composer to pause.
extern std::atomic<uint32_t> display_ready;

void mark_display_ready();

}  // namespace rt
