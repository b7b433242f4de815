// Drawing the frame texture into the window with a framebuffer blit where OpenGL has
// one. A software renderer copies the rows for a blit instead of running a shader for
// every pixel of a quad, which costs it about twenty times less per frame.
#pragma once

#include <GL/freeglut.h>

#include <cstdint>

namespace frontend::window {

// Attaches `texture` to a framebuffer kept for the window's life. False where OpenGL
// has no framebuffer blits or cannot read from the texture; callers then draw a quad.
// Called again after the texture changes size.
bool prepare_texture_blit(GLuint texture);

// Where a frame goes in the window: its top-left corner, y counted downward, and the
// whole number of window pixels per frame pixel.
struct FramePlacement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t scale = 1;
};

// Copies the attached texture of width x height, its first row at the top, to the
// window's back buffer at `place`. False when OpenGL refused the copy.
bool blit_texture(int32_t width, int32_t height, const FramePlacement& place, int32_t window_height);

}  // namespace frontend::window
