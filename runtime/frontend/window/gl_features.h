// What the window's OpenGL offers, asked of its current context.
#pragma once

namespace frontend::window {

// True when the version is `major` or later, or the extension is listed.
bool opengl_offers(char major, const char* extension);

}  // namespace frontend::window
