// The window draws only the newest frame and only once; a frame of another size first
// asks the toolkit for that size and is drawn once the window reports it, so a size the
// user chose is undone at the next callback.
#include "runtime/display/presenter.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "runtime/core/control_words.h"
#include "runtime/display/frame_blit.h"
#include "runtime/display/gl_features.h"
#include "runtime/display/refresh.h"

namespace rt {

namespace {

// Frames are stored blue, green, red, alpha. Windows' OpenGL 1.1 headers know this
// format only by its extension name, so it is named here once for both platforms.
constexpr GLenum kFramePixelFormat = 0x80E1;  // GL_BGRA

struct PresenterState {
  int32_t window_width = 640;  // as last reported by the reshape callback
  int32_t window_height = 400;
  // A reshape forces the next two callbacks to draw: the GL drawable may still have its
  // old size at the first one, which would leave the picture off by the difference.
  int32_t redraws_due = 0;
  GLuint texture = 0;  // holds the frame being drawn
  int32_t texture_width = 0;
  int32_t texture_height = 0;
  bool texture_blits = false;  // the texture is copied to the window, not drawn as a quad
  // Rows that changed in the frames taken in hand since the texture was last filled,
  // and the serial of the newest frame taken in hand.
  RowBand stale_rows;
  uint64_t frames_taken = 0;
};

PresenterState g_presenter;

// Notes the changed rows of every frame up to the slot `latest` not yet noted, then
// marks the frames before it superseded. Noting first matters: a superseded slot may be
// recycled at once.
void take_frames_in_hand(int32_t latest) {
  PresenterState& p = g_presenter;
  int32_t slot = oldest_frame();
  if (latest == 0 || slot == 0) return;
  for (int32_t steps = 0; steps <= kFrameRingSlots; ++steps, slot = next_frame_slot(slot)) {
    const FrameSlot& frame = frame_slot(slot);
    if (frame.serial > p.frames_taken) p.stale_rows.merge(frame.changed_rows);
    if (slot == latest) {
      p.frames_taken = std::max(p.frames_taken, frame.serial);
      break;
    }
  }
  mark_frames_before(latest);
}

// The frame goes into one texture kept for the window's life, which is copied to the
// window by a framebuffer blit, or drawn as a quad that covers the window pixel for
// pixel where OpenGL has no blits. A pixel zoom that flips the rows would send every
// frame through the software renderer's slow general path. Only the rows that changed
// since the texture was last filled are sent again.
void upload_frame(const FrameSlot& frame) {
  PresenterState& p = g_presenter;
  if (p.texture == 0) glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const int32_t first = std::max(p.stale_rows.first, 0);
  const int32_t end = std::min(p.stale_rows.end, frame.height);
  p.stale_rows = RowBand{};
  if (frame.width != p.texture_width || frame.height != p.texture_height) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, kFramePixelFormat,
                 GL_UNSIGNED_BYTE, frame.pixels);
    p.texture_width = frame.width;
    p.texture_height = frame.height;
    p.texture_blits = prepare_texture_blit(p.texture);
  } else if (first < end) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, frame.width, end - first, kFramePixelFormat,
                    GL_UNSIGNED_BYTE, frame.pixels + static_cast<size_t>(first) * frame.width);
  }
}

// A texture of the frame's size needs OpenGL 2.0 or the non-power-of-two extension. The
// basic OpenGL 1.1 of a Windows machine without a graphics driver has neither; there
// the frame is drawn with glDrawPixels instead: slower, the same picture.
bool frame_textures_supported() {
  static const bool supported = opengl_offers('2', "GL_ARB_texture_non_power_of_two");
  return supported;
}

// The projection puts the raster position at the top left; the negative zoom draws the
// rows downward from there.
void draw_frame_pixels(const FrameSlot& frame) {
  glRasterPos2i(0, 0);
  glPixelZoom(1.0f, -1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glDrawPixels(frame.width, frame.height, kFramePixelFormat, GL_UNSIGNED_BYTE, frame.pixels);
}

void draw_frame_texture(const FrameSlot& frame) {
  upload_frame(frame);
  if (g_presenter.texture_blits) {
    blit_texture(frame.width, frame.height, g_presenter.window_height);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLfloat w = static_cast<GLfloat>(frame.width), h = static_cast<GLfloat>(frame.height);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(w, 0);
  glTexCoord2f(1, 1);
  glVertex2f(w, h);
  glTexCoord2f(0, 1);
  glVertex2f(0, h);
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void draw_frame(const FrameSlot& frame, bool forced) {
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_SCISSOR_TEST);
  // A new frame at the window's size covers every pixel, so only a forced redraw (after
  // a reshape or an exposure, when the drawable may still be settling) clears first.
  if (forced) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, g_presenter.window_width, g_presenter.window_height);
  // y grows downward, so the frame's first row is the window's top row.
  glOrtho(0, g_presenter.window_width, g_presenter.window_height, 0, -1, 1);
  if (frame_textures_supported()) draw_frame_texture(frame);
  else draw_frame_pixels(frame);
}

}  // namespace

void present_latest_frame() {
  if (oldest_frame() == 0) return;  // nothing composed yet
  const int32_t latest = latest_frame();
  take_frames_in_hand(latest);
  FrameSlot& frame = frame_slot(latest);
  const bool forced = g_presenter.redraws_due > 0;
  if (frame.drawn.load(std::memory_order_relaxed) != 0 && !forced) return;
  if (forced) --g_presenter.redraws_due;
  if (frame.width != g_presenter.window_width || frame.height != g_presenter.window_height) {
    glutReshapeWindow(frame.width, frame.height);
    glutPostRedisplay();
    return;
  }
  frame.drawn.store(1, std::memory_order_relaxed);
  draw_frame(frame, forced);
  take_frames_in_hand(latest_frame());
  // While paused the window keeps the picture it shows.
  if (paused.load() == 0) glutSwapBuffers();
}

bool frame_waiting() {
  if (oldest_frame() == 0) return false;
  return g_presenter.redraws_due > 0 ||
         frame_slot(latest_frame()).drawn.load(std::memory_order_relaxed) == 0;
}

void note_window_size(int32_t width, int32_t height) {
  g_presenter.window_width = width;
  g_presenter.window_height = height;
  g_presenter.redraws_due = 2;
}

// The server keeps no copy of what a window shows: an uncovered part (the window moved
// into view, another window closed over it) holds stale pixels until drawn again.
void note_window_exposed() {
  if (g_presenter.redraws_due == 0) g_presenter.redraws_due = 1;
}

}  // namespace rt
