// The window front end: the emulated screen in one desktop window drawn with OpenGL
// through the toolkit, with an X11 half and a Win32 half for what the toolkit does not
// tell (the close button, Pause and Break, focus, the display going away).
#pragma once

#include "runtime/frontend/frontend.h"

namespace frontend::window {

const FrontEnd& window_front_end();

// The window's own dialog box, for the host's message box.
std::optional<host::MessageBoxAnswer> window_message_box(const std::string& text,
                                                         const std::string& caption,
                                                         host::MessageBoxButtons buttons);

}  // namespace frontend::window
