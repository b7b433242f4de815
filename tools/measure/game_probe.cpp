// Reads the real game window back from the X server for
// tools/measure/measure_game_idle.sh.
//
//   game_probe first-ink <launch time, ns of CLOCK_REALTIME> <seconds>
//     waits for the window "Untitled", then reads it until any pixel is not black (the
//     introduction's first row); prints the milliseconds from the launch time to the
//     window being found and to that first row.
//   game_probe turns <window id> <prompt row> <count>
//     plays <count> turns at the command prompt: "x" typed (its cell shows ink once the
//     reader has flushed and taken it), then Enter (the cell is blank again once the next
//     turn's reader runs). Ends 1 when a turn does not complete.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "tools/measure/window_cells.h"

namespace {

using mw_tools::cell_has_ink;

using Clock = std::chrono::steady_clock;
constexpr int kTypedColumn = 3;  // typing starts after "> "
constexpr auto kTurnGiveUp = std::chrono::seconds(5);

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

int64_t realtime_ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Window find_named(Display* display, Window parent, const char* name) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title != nullptr) {
      if (std::strcmp(title, name) == 0) found = children[i];
      XFree(title);
    }
    if (found == 0) found = find_named(display, children[i], name);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Any pixel of the window's on-screen part that is not black. Read from the root window,
// so that a window placed partly off screen (no window manager) can still be read.
bool window_has_ink(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const Window root = DefaultRootWindow(display);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  const int screen_w = DisplayWidth(display, DefaultScreen(display));
  const int screen_h = DisplayHeight(display, DefaultScreen(display));
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + attributes.width, screen_w);
  const int bottom = std::min(y + attributes.height, screen_h);
  if (right <= left || bottom <= top) return false;
  XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool ink = false;
  for (int row = 0; row < image->height && !ink; ++row)
    for (int column = 0; column < image->width && !ink; ++column)
      ink = (XGetPixel(image, column, row) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return ink;
}

int first_ink(Display* display, int64_t launch_ns, int seconds) {
  const auto give_up = Clock::now() + std::chrono::seconds(seconds);
  Window window = 0;
  double found_ms = 0;
  while (Clock::now() < give_up) {
    if (window == 0) {
      window = find_named(display, DefaultRootWindow(display), "Untitled");
      found_ms = static_cast<double>(realtime_ns() - launch_ns) / 1e6;
    }
    if (window != 0 && window_has_ink(display, window)) {
      std::printf("%.0f ms (the window was there after %.0f ms)\n",
                  static_cast<double>(realtime_ns() - launch_ns) / 1e6, found_ms);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::fprintf(stderr, "game_probe: nothing drawn within %d s\n", seconds);
  return 1;
}

bool key_until(Display* display, Window window, int row, const char* key, bool ink_expected) {
  const std::string command = std::string("xdotool key ") + key;
  const auto give_up = Clock::now() + kTurnGiveUp;
  if (std::system(command.c_str()) != 0) return false;
  while (cell_has_ink(display, window, row, kTypedColumn) != ink_expected) {
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int turns(Display* display, Window window, int row, int count) {
  for (int i = 0; i < count; ++i) {
    // A key typed while the turn is drawn is flushed: type again until it shows.
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt)
      shown = key_until(display, window, row, "x", true);
    if (!shown || !key_until(display, window, row, "Return", false)) {
      std::fprintf(stderr, "game_probe: turn %d did not complete\n", i + 1);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "game_probe: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  int code = 2;
  if (argc == 4 && std::strcmp(argv[1], "first-ink") == 0) {
    code = first_ink(display, std::strtoll(argv[2], nullptr, 10), std::atoi(argv[3]));
  } else if (argc == 5 && std::strcmp(argv[1], "turns") == 0) {
    code = turns(display, std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]),
                 std::atoi(argv[4]));
  } else {
    std::fprintf(stderr,
                 "usage: game_probe first-ink <launch ns> <seconds>\n"
                 "       game_probe turns <window id> <prompt row> <count>\n");
  }
  XCloseDisplay(display);
  return code;
}
