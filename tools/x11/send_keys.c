/* Sends a window key presses and releases as one batch of events, so that they reach
 * the program together, the way keys typed very fast can.
 * Usage: send_keys <window id, decimal or 0x hex> <keysym name>...   (uses $DISPLAY) */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int send_key(Display* display, Window window, KeyCode code, int type) {
  XEvent ev = {0};
  ev.xkey.type = type;
  ev.xkey.display = display;
  ev.xkey.window = window;
  ev.xkey.root = DefaultRootWindow(display);
  ev.xkey.subwindow = None;
  ev.xkey.time = CurrentTime;
  ev.xkey.same_screen = True;
  ev.xkey.keycode = code;
  long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
  return XSendEvent(display, window, False, mask, &ev) != 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s <window id> <keysym name>...\n", argv[0]);
    return 2;
  }
  char* end = NULL;
  unsigned long id = strtoul(argv[1], &end, 0);
  if (end == argv[1] || *end != '\0' || id == 0) {
    fprintf(stderr, "send_keys: not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "send_keys: cannot open the X display\n");
    return 1;
  }
  int ok = 1;
  for (int i = 2; i < argc; ++i) {
    KeySym sym = XStringToKeysym(argv[i]);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      fprintf(stderr, "send_keys: no key for %s\n", argv[i]);
      ok = 0;
      break;
    }
    ok = send_key(display, (Window)id, code, KeyPress) && send_key(display, (Window)id, code, KeyRelease);
    if (!ok) break;
  }
  /* One flush: the whole batch leaves together. */
  XSync(display, False);
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
