/* A window manager that keeps every window at one size of its own, as a tiling window
 * manager or a maximised window does: it maps each window that asks to be mapped, and
 * answers every request to move or resize one by putting it back at the top left of the
 * screen at that size, telling the client so with the synthetic ConfigureNotify that
 * ICCCM asks for when a request is not granted.
 * Usage: stubborn_wm <width> <height>   (uses $DISPLAY)
 * Prints "ready" once it manages the screen, then "mapped <window id>" for each window
 * mapped, in the order asked; runs until killed or the display ends. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

#include "wm_start.h"

static int positive(const char* text) {
  char* end = NULL;
  long value = strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 32768 ? (int)value : 0;
}

static void keep_size(Display* display, Window window, int width, int height) {
  XWindowChanges changes = {0};
  changes.x = 0;
  changes.y = 0;
  changes.width = width;
  changes.height = height;
  changes.border_width = 0;
  XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &changes);
  /* The server sends no ConfigureNotify when nothing changed: the client learns the
   * outcome of its request from this one. */
  XEvent notify = {0};
  notify.xconfigure.type = ConfigureNotify;
  notify.xconfigure.event = window;
  notify.xconfigure.window = window;
  notify.xconfigure.x = 0;
  notify.xconfigure.y = 0;
  notify.xconfigure.width = width;
  notify.xconfigure.height = height;
  notify.xconfigure.border_width = 0;
  notify.xconfigure.above = None;
  notify.xconfigure.override_redirect = False;
  XSendEvent(display, window, False, StructureNotifyMask, &notify);
}

int main(int argc, char** argv) {
  int width = argc == 3 ? positive(argv[1]) : 0;
  int height = argc == 3 ? positive(argv[2]) : 0;
  if (width == 0 || height == 0) {
    fprintf(stderr, "usage: %s <width> <height>\n", argv[0]);
    return 2;
  }
  Display* display = wm_start("stubborn_wm");
  if (display == NULL) return 1;
  for (;;) {
    XEvent ev;
    XNextEvent(display, &ev);
    if (ev.type == MapRequest) {
      keep_size(display, ev.xmaprequest.window, width, height);
      XMapWindow(display, ev.xmaprequest.window);
      printf("mapped 0x%lx\n", (unsigned long)ev.xmaprequest.window);
      fflush(stdout);
    } else if (ev.type == ConfigureRequest) {
      keep_size(display, ev.xconfigurerequest.window, width, height);
    }
    XFlush(display);
  }
}
