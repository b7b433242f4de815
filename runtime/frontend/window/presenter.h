// Drawing the newest composed frame in the window and keeping the window at the frame's
// size. Window thread only; these are the bodies of the toolkit's display and reshape
// callbacks and of the platform loop's window events.
#pragma once

#include <cstdint>

#include "runtime/frontend/window/frame_blit.h"

namespace frontend::window {

void present_latest_frame();                     // display callback
// A frame not yet drawn, or a redraw due: the display callback would draw.
bool frame_waiting();
// While the window waits for the size it asked for: how long it still waits at most.
int wait_for_size_ms();
// Before the window is created: the window asks for the frame's size times `scale`, or,
// when it fills the screen, for no size (the frame is centred at the largest whole scale
// that fits, black around).
void set_window_size_rule(int32_t scale, bool fills_screen);
void note_window_size(int32_t width, int32_t height);  // reshape callback
void note_window_exposed();                      // part of the window was uncovered
void note_window_visible(bool shown);            // minimised, unmapped, or back
// Lets go of the frames published so far without drawing them (an unseen window).
void take_published_frames();
bool window_visible();

// Where a frame of the given size goes in a window of the given size: one frame pixel
// per window pixel when the sizes agree; otherwise centred at the largest whole-number
// scale that fits, or at the top left unscaled when none does.
FramePlacement place_frame(int32_t frame_width, int32_t frame_height, int32_t window_width,
                           int32_t window_height);

}  // namespace frontend::window
