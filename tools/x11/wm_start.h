/* What the test window managers share: taking over the screen's window management, or
 * saying why not. Header-only: each manager is one small program. */
#ifndef MARROWICK_TOOLS_WM_START_H
#define MARROWICK_TOOLS_WM_START_H

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

static int g_wm_redirect_refused = 0;

/* Before it manages: another window manager holds the screen. After: a window that went
 * away between its request and our answer, which is nothing to worry about. */
static int wm_on_error(Display* display, XErrorEvent* error) {
  (void)display;
  if (error->error_code == BadAccess) g_wm_redirect_refused = 1;
  return 0;
}

static int wm_on_display_gone(Display* display) {
  (void)display;
  exit(0);
}

/* Opens $DISPLAY and manages its root window; prints "ready" once it does. Null (the
 * reason said on stderr under `name`) when it cannot. */
static Display* wm_start(const char* name) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the X display\n", name);
    return NULL;
  }
  XSetErrorHandler(wm_on_error);
  XSetIOErrorHandler(wm_on_display_gone);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (g_wm_redirect_refused) {
    fprintf(stderr, "%s: another window manager runs on this display\n", name);
    return NULL;
  }
  printf("ready\n");
  fflush(stdout);
  return display;
}

#endif
