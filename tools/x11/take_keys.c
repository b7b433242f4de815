/* Takes the keyboard away from whatever window has it, runs a command, and gives the
 * keyboard back: what a window manager's Alt+Tab, a screen locker or another window
 * does while keys are held.
 * Usage: take_keys grab  <command...>   a keyboard grab on the root window
 *        take_keys focus <command...>   the focus moved to a window of its own
 * Uses $DISPLAY. Exits with the command's status (127 when it cannot run). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static int run(char** argv) {
  pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    execvp(argv[0], argv);
    perror("take_keys: exec");
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

static int with_grab(Display* display, char** command) {
  Window root = DefaultRootWindow(display);
  if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
      GrabSuccess) {
    fprintf(stderr, "take_keys: the keyboard grab was refused\n");
    return 1;
  }
  XSync(display, False);
  int status = run(command);
  XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return status;
}

static void wait_mapped(Display* display, Window window) {
  XEvent event;
  do XWindowEvent(display, window, StructureNotifyMask, &event);
  while (event.type != MapNotify);
}

static int with_focus_elsewhere(Display* display, char** command) {
  Window before = None;
  int revert = RevertToParent;
  XGetInputFocus(display, &before, &revert);
  Window root = DefaultRootWindow(display);
  Window other = XCreateSimpleWindow(display, root, 700, 600, 100, 100, 0, 0, 0);
  XSelectInput(display, other, StructureNotifyMask);
  XMapWindow(display, other);
  wait_mapped(display, other);
  XSetInputFocus(display, other, RevertToParent, CurrentTime);
  XSync(display, False);
  int status = run(command);
  if (before != None && before != PointerRoot) {
    XSetInputFocus(display, before, RevertToParent, CurrentTime);
  }
  XDestroyWindow(display, other);
  XSync(display, False);
  return status;
}

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "grab") != 0 && strcmp(argv[1], "focus") != 0)) {
    fprintf(stderr, "usage: %s grab|focus <command...>\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "take_keys: cannot open the X display\n");
    return 1;
  }
  int status = strcmp(argv[1], "grab") == 0 ? with_grab(display, argv + 2)
                                            : with_focus_elsewhere(display, argv + 2);
  XCloseDisplay(display);
  return status;
}
