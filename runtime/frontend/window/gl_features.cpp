/*
 * Answers whether the current context's OpenGL version reaches `major`, from the version string's
 * first character, or else lists `extension`.
 */
#include "runtime/frontend/window/gl_features.h"

#include <GL/freeglut.h>

#include <cstring>

namespace frontend::window {

bool opengl_offers(char major, const char* extension) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version != nullptr && version[0] >= major && version[0] <= '9') return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions != nullptr && std::strstr(extensions, extension) != nullptr;
}

}  // namespace frontend::window
