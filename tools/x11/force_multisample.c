/* Makes the OpenGL framebuffer of every window multisampled, as a graphics driver set to
 * force antialiasing does whatever the program asked for, and holds blits to OpenGL's
 * rule for such a window, which Mesa relaxes: a framebuffer blit into it copies nothing
 * and records GL_INVALID_OPERATION.
 * Preloaded into a program (LD_PRELOAD), it adds GLX_SAMPLE_BUFFERS 1 and GLX_SAMPLES 4
 * to each glXChooseFBConfig request and says on stderr how many samples the first config
 * it hands back has; glBlitFramebuffer looked up through glXGetProcAddress(ARB) comes
 * back wrapped. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

enum { kMostAttributes = 256, kForcedSamples = 4 };

#ifndef GL_SAMPLE_BUFFERS
#define GL_SAMPLE_BUFFERS 0x80A8
#endif

typedef GLXFBConfig* (*ChooseFBConfig)(Display*, int, const int*, int*);
typedef void (*ProcAddress)(void);
typedef ProcAddress (*GetProcAddress)(const GLubyte*);
typedef void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                GLbitfield, GLenum);

static BlitFramebuffer g_real_blit;

static void report(Display* display, GLXFBConfig* configs, int count) {
  int samples = 0;
  if (configs != NULL && count > 0) glXGetFBConfigAttrib(display, configs[0], GLX_SAMPLES, &samples);
  fprintf(stderr, "force_multisample: %d configs, the first with %d samples\n", count, samples);
}

GLXFBConfig* glXChooseFBConfig(Display* display, int screen, const int* attributes, int* count) {
  ChooseFBConfig real = (ChooseFBConfig)dlsym(RTLD_NEXT, "glXChooseFBConfig");
  int forced[kMostAttributes + 5];
  int n = 0;
  for (int i = 0; attributes != NULL && attributes[i] != None && n + 1 < kMostAttributes; i += 2) {
    if (attributes[i] == GLX_SAMPLE_BUFFERS || attributes[i] == GLX_SAMPLES) continue;
    forced[n++] = attributes[i];
    forced[n++] = attributes[i + 1];
  }
  forced[n++] = GLX_SAMPLE_BUFFERS;
  forced[n++] = 1;
  forced[n++] = GLX_SAMPLES;
  forced[n++] = kForcedSamples;
  forced[n] = None;
  GLXFBConfig* configs = real(display, screen, forced, count);
  report(display, configs, count != NULL ? *count : 0);
  return configs;
}

/* GL_SAMPLE_BUFFERS describes the framebuffer drawn into: the window's, or a
 * single-sampled one of the program's own. */
static void strict_blit(GLint src_x0, GLint src_y0, GLint src_x1, GLint src_y1, GLint dst_x0,
                        GLint dst_y0, GLint dst_x1, GLint dst_y1, GLbitfield mask,
                        GLenum filter) {
  static int reported = 0;
  GLint sample_buffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
  if (sample_buffers > 0) {
    if (!reported) fprintf(stderr, "force_multisample: a blit into a multisampled window refused\n");
    reported = 1;
    glEnd(); /* outside glBegin: records GL_INVALID_OPERATION and changes nothing */
    return;
  }
  g_real_blit(src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask, filter);
}

static ProcAddress wrapped(const char* real_name, const GLubyte* name) {
  GetProcAddress real = (GetProcAddress)dlsym(RTLD_NEXT, real_name);
  ProcAddress found = real(name);
  const char* text = (const char*)name;
  if (found == NULL || (strcmp(text, "glBlitFramebuffer") != 0 &&
                        strcmp(text, "glBlitFramebufferEXT") != 0))
    return found;
  g_real_blit = (BlitFramebuffer)found;
  return (ProcAddress)strict_blit;
}

ProcAddress glXGetProcAddressARB(const GLubyte* name) {
  return wrapped("glXGetProcAddressARB", name);
}

ProcAddress glXGetProcAddress(const GLubyte* name) { return wrapped("glXGetProcAddress", name); }
