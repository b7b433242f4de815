// The window draws only the newest frame and only once. A frame of another size first
// asks the toolkit for that size, once, and is drawn when the window reports a size, so
// a size the user chose is undone at the next callback. A window manager that keeps its
// own size (a tiling one, a maximised window) may never grant it: the frame is then
// drawn anyway, centred at a whole-number scale, rather than the window staying black.
#include "runtime/frontend/window/presenter.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "runtime/host/host.h"

#include "runtime/core/key_signals.h"
#include "runtime/display/refresh.h"
#include "runtime/frontend/window/frame_blit.h"
#include "runtime/frontend/window/gl_features.h"
#include "runtime/host/trace.h"

namespace frontend::window {

using rt::FrameSlot;
using rt::RowBand;

namespace {

// How long a window waits for the size it asked for before it draws at the size it has:
// a window manager that refuses may never say so.
constexpr int64_t kSizeAnswerWaitUs = 250'000;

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
  bool visible = true;  // an unseen window asks for no redraws
  // The size last asked of the window manager, and the window's size when it was asked:
  // the same question is not asked twice.
  int32_t asked_width = 0, asked_height = 0;
  int32_t asked_of_width = 0, asked_of_height = 0;
  int64_t answer_due_us = 0;  // until then a frame of the asked size waits for it
  FramePlacement place;
  // The window asks for the frame's size times this; one that fills the screen asks for
  // no size at all.
  int32_t scale = 1;
  bool fills_screen = false;
};

PresenterState g_presenter;

// Notes the changed rows of every frame up to the slot `latest` not yet noted, then
// marks the frames before it superseded. Noting first matters: a superseded slot may be
// recycled at once.
void take_frames_in_hand(int32_t latest) {
  PresenterState& p = g_presenter;
  int32_t slot = rt::oldest_frame();
  if (latest == 0 || slot == 0) return;
  for (int32_t steps = 0; steps <= rt::kFrameRingSlots; ++steps, slot = rt::next_frame_slot(slot)) {
    const FrameSlot& frame = rt::frame_slot(slot);
    if (frame.serial > p.frames_taken) p.stale_rows.merge(frame.changed_rows);
    if (slot == latest) {
      p.frames_taken = std::max(p.frames_taken, frame.serial);
      break;
    }
  }
  rt::mark_frames_before(latest);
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

// The projection puts the raster position at the frame's top left; the negative zoom
// draws the rows downward from there.
void draw_frame_pixels(const FrameSlot& frame) {
  const FramePlacement& place = g_presenter.place;
  glRasterPos2i(place.x, place.y);
  const GLfloat zoom = static_cast<GLfloat>(place.scale);
  glPixelZoom(zoom, -zoom);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glDrawPixels(frame.width, frame.height, kFramePixelFormat, GL_UNSIGNED_BYTE, frame.pixels);
}

void draw_frame_texture(const FrameSlot& frame) {
  PresenterState& p = g_presenter;
  upload_frame(frame);
  // A driver that refuses the copy (a window it made multisampled) gets the quad from
  // then on.
  if (p.texture_blits) {
    if (blit_texture(frame.width, frame.height, p.place, p.window_height)) return;
    p.texture_blits = false;
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLfloat x = static_cast<GLfloat>(p.place.x), y = static_cast<GLfloat>(p.place.y);
  const GLfloat w = static_cast<GLfloat>(frame.width * p.place.scale);
  const GLfloat h = static_cast<GLfloat>(frame.height * p.place.scale);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x, y);
  glTexCoord2f(1, 0);
  glVertex2f(x + w, y);
  glTexCoord2f(1, 1);
  glVertex2f(x + w, y + h);
  glTexCoord2f(0, 1);
  glVertex2f(x, y + h);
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
  // a reshape or an exposure, when the drawable may still be settling) or a frame that
  // leaves a border clears first: the border is black.
  const FramePlacement& place = g_presenter.place;
  const bool covers = place.x == 0 && place.y == 0 &&
                      frame.width * place.scale == g_presenter.window_width &&
                      frame.height * place.scale == g_presenter.window_height;
  if (forced || !covers) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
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

int32_t wanted_width(const FrameSlot& frame) { return frame.width * g_presenter.scale; }
int32_t wanted_height(const FrameSlot& frame) { return frame.height * g_presenter.scale; }

bool asked_already(const FrameSlot& frame) {
  const PresenterState& p = g_presenter;
  return p.asked_width == wanted_width(frame) && p.asked_height == wanted_height(frame) &&
         p.asked_of_width == p.window_width && p.asked_of_height == p.window_height;
}

// The frame's size (times the scale) is asked of the window once for each pair of frame
// and window sizes; until the window answers, or the answer is overdue, the frame waits.
bool waiting_for_size(const FrameSlot& frame) {
  PresenterState& p = g_presenter;
  if (p.fills_screen) return false;
  if (wanted_width(frame) == p.window_width && wanted_height(frame) == p.window_height) return false;
  if (!asked_already(frame)) {
    p.asked_width = wanted_width(frame);
    p.asked_height = wanted_height(frame);
    p.asked_of_width = p.window_width;
    p.asked_of_height = p.window_height;
    p.answer_due_us = host::monotonic_microseconds() + kSizeAnswerWaitUs;
    glutReshapeWindow(p.asked_width, p.asked_height);
    return true;
  }
  return host::monotonic_microseconds() < p.answer_due_us;
}

}  // namespace

FramePlacement place_frame(int32_t frame_width, int32_t frame_height, int32_t window_width,
                           int32_t window_height) {
  FramePlacement place;
  if (frame_width <= 0 || frame_height <= 0) return place;
  const int32_t scale = std::min(window_width / frame_width, window_height / frame_height);
  if (scale < 1) return place;
  place.scale = scale;
  place.x = (window_width - frame_width * scale) / 2;
  place.y = (window_height - frame_height * scale) / 2;
  return place;
}

void present_latest_frame() {
  PresenterState& p = g_presenter;
  if (rt::oldest_frame() == 0) return;  // nothing composed yet
  const int32_t latest = rt::latest_frame();
  take_frames_in_hand(latest);
  if (!p.visible) return;  // drawn when the window shows again
  FrameSlot& frame = rt::frame_slot(latest);
  const bool forced = p.redraws_due > 0;
  if (frame.drawn.load(std::memory_order_relaxed) != 0 && !forced) return;
  if (waiting_for_size(frame)) return;
  if (forced) --p.redraws_due;
  p.place = place_frame(frame.width, frame.height, p.window_width, p.window_height);
  frame.drawn.store(1, std::memory_order_relaxed);
  MW_TRACE(frames, "window draws frame %llu%s", static_cast<unsigned long long>(frame.serial),
           forced ? " (redraw)" : "");
  draw_frame(frame, forced);
  take_frames_in_hand(rt::latest_frame());
  // While paused the window keeps the picture it shows.
  if (!rt::is_paused()) glutSwapBuffers();
}

bool frame_waiting() {
  const PresenterState& p = g_presenter;
  if (rt::oldest_frame() == 0 || !p.visible) return false;
  const FrameSlot& frame = rt::frame_slot(rt::latest_frame());
  const bool undrawn = p.redraws_due > 0 || frame.drawn.load(std::memory_order_relaxed) == 0;
  if (!undrawn) return false;
  // While the window manager is asked for a size, the reshape it answers with, or the
  // end of the wait, brings the next draw.
  return !(!p.fills_screen && asked_already(frame) && wait_for_size_ms() > 0);
}

int wait_for_size_ms() {
  const int64_t left_us = g_presenter.answer_due_us - host::monotonic_microseconds();
  if (left_us <= 0) return 0;
  return static_cast<int>((left_us + 999) / 1000);
}

void set_window_size_rule(int32_t scale, bool fills_screen) {
  g_presenter.scale = std::max<int32_t>(1, scale);
  g_presenter.fills_screen = fills_screen;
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

// An unseen window is not drawn, so the loop sleeps; frames published meanwhile are
// still taken in hand as they come, so the ring never fills. The newest is drawn when
// the window shows again.
void note_window_visible(bool shown) {
  PresenterState& p = g_presenter;
  if (shown && !p.visible && p.redraws_due == 0) p.redraws_due = 1;
  p.visible = shown;
}

bool window_visible() { return g_presenter.visible; }

void take_published_frames() {
  if (rt::oldest_frame() != 0) take_frames_in_hand(rt::latest_frame());
}

}  // namespace frontend::window
