/*
 * Copies a texture onto the window through a read framebuffer object. The entry points come from
 * glutGetProcAddress, because the Windows OpenGL 1.1 headers lack them. prepare_texture_blit looks
 * the functions up on its first call, creates one framebuffer when none exists, attaches the
 * texture and reports whether the framebuffer is complete. blit_texture then uses that framebuffer
 * and those pointers without checking them, so it must follow a prepare_texture_blit that returned
 * true.
 */
#include "runtime/display/frame_blit.h"

#include "runtime/display/gl_features.h"

namespace rt {

namespace {

// Named here because the OpenGL 1.1 headers of Windows do not know them.
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kFramebufferComplete = 0x8CD5;

using GenFramebuffers = void(APIENTRY*)(GLsizei, GLuint*);
using BindFramebuffer = void(APIENTRY*)(GLenum, GLuint);
using FramebufferTexture2D = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint);
using CheckFramebufferStatus = GLenum(APIENTRY*)(GLenum);
using BlitFramebuffer = void(APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                        GLint, GLbitfield, GLenum);

struct BlitFunctions {
  GenFramebuffers gen = nullptr;
  BindFramebuffer bind = nullptr;
  FramebufferTexture2D attach = nullptr;
  CheckFramebufferStatus status = nullptr;
  BlitFramebuffer blit = nullptr;
  // A partial lookup counts as unavailable, since the copy needs all five calls.
  bool complete() const { return gen && bind && attach && status && blit; }
};

struct BlitState {
  bool looked_up = false;
  BlitFunctions gl;
  GLuint framebuffer = 0;
};

BlitState g_blit;

template <typename Function>
Function look_up(const char* name) {
  return reinterpret_cast<Function>(glutGetProcAddress(name));
}

void look_up_functions() {
  // This is set before the check, so a failed lookup is not retried on later calls.
  g_blit.looked_up = true;
  if (!opengl_offers('3', "GL_ARB_framebuffer_object")) return;
  BlitFunctions& f = g_blit.gl;
  f.gen = look_up<GenFramebuffers>("glGenFramebuffers");
  f.bind = look_up<BindFramebuffer>("glBindFramebuffer");
  f.attach = look_up<FramebufferTexture2D>("glFramebufferTexture2D");
  f.status = look_up<CheckFramebufferStatus>("glCheckFramebufferStatus");
  f.blit = look_up<BlitFramebuffer>("glBlitFramebuffer");
}

}  // namespace

bool prepare_texture_blit(GLuint texture) {
  if (!g_blit.looked_up) look_up_functions();
  const BlitFunctions& gl = g_blit.gl;
  if (!gl.complete()) return false;
  // The framebuffer is made once and reused; each call only attaches a new texture to it.
  if (g_blit.framebuffer == 0) gl.gen(1, &g_blit.framebuffer);
  gl.bind(kReadFramebuffer, g_blit.framebuffer);
  gl.attach(kReadFramebuffer, kColorAttachment0, GL_TEXTURE_2D, texture, 0);
  const bool complete = gl.status(kReadFramebuffer) == kFramebufferComplete;
  // Unbinding puts the default framebuffer back as the read target for other GL calls.
  gl.bind(kReadFramebuffer, 0);
  return complete;
}

// The texture's first row is its y = 0, the bottom in OpenGL's terms, so the copy turns
// it upside down onto the window.
void blit_texture(int32_t width, int32_t height, int32_t window_height) {
  const BlitFunctions& gl = g_blit.gl;
  gl.bind(kReadFramebuffer, g_blit.framebuffer);
  gl.bind(kDrawFramebuffer, 0);
  // The destination rows run from window_height down to window_height - height, which flips the
  // copy. With height 200 and window_height 480, source row 0 lands at y 480, the window's top,
  // and row 200 at y 280.
  gl.blit(0, 0, width, height, 0, window_height, width, window_height - height,
          GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.bind(kReadFramebuffer, 0);
}

}  // namespace rt
