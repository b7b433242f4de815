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

static int g_redirect_refused = 0;

/* Before it manages: another window manager holds the screen. After: a window that
 * went away between its request and our answer, which is nothing to worry about. */
static int on_error(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadAccess) g_redirect_refused = 1;
  return 0;
}

static int on_display_gone(Display* display) {
  (void)display;
  exit(0);
}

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
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "stubborn_wm: cannot open the X display\n");
    return 1;
  }
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_display_gone);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (g_redirect_refused) {
    fprintf(stderr, "stubborn_wm: another window manager runs on this display\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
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
