#include "runtime/frontend/window/frame_blit.h"

#include "runtime/frontend/window/gl_features.h"

namespace frontend::window {

namespace {

// Named here because the OpenGL 1.1 headers of Windows do not know them.
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kColorAttachment0 = 0x8CE0;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kSampleBuffers = 0x80A8;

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

// A blit into a multisampled window is an error that leaves the window black; drivers
// may force multisampling on whatever the program asked for.
bool window_is_multisampled() {
  GLint sample_buffers = 0;
  glGetIntegerv(kSampleBuffers, &sample_buffers);
  return sample_buffers > 0;
}

bool prepare_texture_blit(GLuint texture) {
  if (!g_blit.looked_up) look_up_functions();
  const BlitFunctions& gl = g_blit.gl;
  if (!gl.complete() || window_is_multisampled()) return false;
  if (g_blit.framebuffer == 0) gl.gen(1, &g_blit.framebuffer);
  gl.bind(kReadFramebuffer, g_blit.framebuffer);
  gl.attach(kReadFramebuffer, kColorAttachment0, GL_TEXTURE_2D, texture, 0);
  const bool complete = gl.status(kReadFramebuffer) == kFramebufferComplete;
  gl.bind(kReadFramebuffer, 0);
  return complete;
}

// The texture's first row is its y = 0, the bottom in OpenGL's terms, so the copy turns
// it upside down onto the window.
bool blit_texture(int32_t width, int32_t height, const FramePlacement& place, int32_t window_height) {
  const BlitFunctions& gl = g_blit.gl;
  while (glGetError() != GL_NO_ERROR) {
  }
  gl.bind(kReadFramebuffer, g_blit.framebuffer);
  gl.bind(kDrawFramebuffer, 0);
  const int32_t top = window_height - place.y;
  gl.blit(0, 0, width, height, place.x, top, place.x + width * place.scale,
          top - height * place.scale, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.bind(kReadFramebuffer, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace frontend::window
