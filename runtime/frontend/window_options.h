// How the window shows the screen, as the command line asks: each emulated pixel as
// scale x scale window pixels, or the whole screen filled, the frame centred at the
// largest whole scale that fits. Start-up sets them before any thread starts; the window
// reads them when it is created.
#pragma once

namespace frontend {

inline constexpr int kLargestScale = 16;

struct WindowOptions {
  int scale = 1;            // --scale N
  bool fullscreen = false;  // --fullscreen
};

void set_window_options(const WindowOptions& options);
const WindowOptions& window_options();

}  // namespace frontend
