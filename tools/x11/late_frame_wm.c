/* A window manager that puts each window in a frame of its own and shows the frame a
 * moment after the window was mapped into it, as reparenting window managers that
 * decorate or animate do: for that moment the window is mapped but cannot be seen, and
 * a client that gives it the keyboard focus then gets a BadMatch error.
 * Usage: late_frame_wm <milliseconds>   (uses $DISPLAY)
 * Prints "ready" once it manages the screen, then "framed <window id>" for each window
 * once its frame shows; runs until killed or the display ends. */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "wm_start.h"

#define MOST_WAITING 64
#define FRAME_BORDER 4

struct Waiting {
  Window frame;
  Window client;
  long due_ms;
};
static struct Waiting g_waiting[MOST_WAITING];
static int g_count = 0;

static long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

static void frame(Display* display, Window client, long delay_ms) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, client, &attributes) || g_count == MOST_WAITING) {
    XMapWindow(display, client);
    return;
  }
  Window frame = XCreateSimpleWindow(display, DefaultRootWindow(display), attributes.x, attributes.y,
                                     (unsigned)attributes.width + 2 * FRAME_BORDER,
                                     (unsigned)attributes.height + 2 * FRAME_BORDER, 0, 0,
                                     0x808080);
  XAddToSaveSet(display, client);
  XReparentWindow(display, client, frame, FRAME_BORDER, FRAME_BORDER);
  XMapWindow(display, client);  /* mapped, not viewable until the frame is */
  g_waiting[g_count].frame = frame;
  g_waiting[g_count].client = client;
  g_waiting[g_count].due_ms = now_ms() + delay_ms;
  g_count++;
}

static void show_due_frames(Display* display) {
  const long now = now_ms();
  for (int i = 0; i < g_count;) {
    if (g_waiting[i].due_ms > now) {
      ++i;
      continue;
    }
    XMapWindow(display, g_waiting[i].frame);
    printf("framed 0x%lx\n", (unsigned long)g_waiting[i].client);
    fflush(stdout);
    g_waiting[i] = g_waiting[--g_count];
  }
}

static int next_wait_ms(void) {
  if (g_count == 0) return -1;
  long soonest = g_waiting[0].due_ms;
  for (int i = 1; i < g_count; ++i) {
    if (g_waiting[i].due_ms < soonest) soonest = g_waiting[i].due_ms;
  }
  long left = soonest - now_ms();
  return left < 0 ? 0 : (int)left;
}

int main(int argc, char** argv) {
  char* end = NULL;
  long delay_ms = argc == 2 ? strtol(argv[1], &end, 10) : -1;
  if (argc != 2 || end == argv[1] || *end != '\0' || delay_ms < 0 || delay_ms > 60000) {
    fprintf(stderr, "usage: %s <milliseconds>\n", argv[0]);
    return 2;
  }
  Display* display = wm_start("late_frame_wm");
  if (display == NULL) return 1;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent ev;
      XNextEvent(display, &ev);
      if (ev.type == MapRequest) {
        frame(display, ev.xmaprequest.window, delay_ms);
      } else if (ev.type == ConfigureRequest) {
        XWindowChanges changes = {0};
        changes.width = ev.xconfigurerequest.width;
        changes.height = ev.xconfigurerequest.height;
        XConfigureWindow(display, ev.xconfigurerequest.window,
                         (unsigned)(ev.xconfigurerequest.value_mask & (CWWidth | CWHeight)), &changes);
      }
    }
    show_due_frames(display);
    XFlush(display);
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, next_wait_ms());
  }
}
