// The window loop on X11. The toolkit reads its events with XNextEvent and XCheckIfEvent;
// both are wrapped here, so every event of the window's connection passes the runtime
// first, in arrival order, also those that arrive while the toolkit empties the queue.
// An event the runtime takes becomes a message of a private type that the toolkit
// ignores. Events are classified by table look-up alone, because Xlib allows no Xlib
// call inside a predicate.
#include "runtime/frontend/window/window_loop.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/frontend/runtime_events.h"
#include "runtime/host/fatal.h"

namespace frontend::window {

namespace {

constexpr int kIdleWaitMs = 1;
constexpr int kKeycodes = 256;

// Keys the runtime takes before the toolkit: the toolkit has no callback for Pause and
// Break, none for Shift+Tab (ISO_Left_Tab), and no name for Alt let go of with Shift
// held (Meta_L), so Alt and Meta are taken as well, both as Alt.
enum class KeyRole : unsigned char { Other, Pause, Break, ShiftTab, LeftAlt, RightAlt };

struct LoopState {
  WindowEventSink sink;
  // The toolkit's connection, null before the loop runs; other threads read it when
  // they take events from connections of their own.
  std::atomic<Display*> display{nullptr};
  Atom wm_protocols = None;
  Atom wm_delete_window = None;
  Atom taken = None;  // the private type of an event the runtime has taken
  std::array<KeyRole, kKeycodes> roles{};
  std::atomic<int> wake_fd{-1};  // readable once woken; -1 before the loop runs
  Window window = None;          // the game window, once the loop runs
  int xkb_event = -1;            // the XKB extension's event type; -1 without it
  // The connection that found the display reachable, open until the toolkit's own is:
  // an X server whose last client leaves resets itself, and a connection made during
  // the reset is refused, so the game would fail to start now and then on a server it
  // has to itself (Xvfb, a kiosk session).
  Display* reachability_probe = nullptr;
  // The modifier state of the newest key event handed to the toolkit: its callbacks run
  // while it handles that event, and this tells Shift apart from Caps Lock, which the
  // toolkit reports as Shift.
  std::optional<unsigned> toolkit_key_state;
};
LoopState g_loop;

using NextEventFn = int (*)(Display*, XEvent*);
using CheckIfEventFn = Bool (*)(Display*, XEvent*, Bool (*)(Display*, XEvent*, XPointer), XPointer);

template <typename Fn>
Fn real_function(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

KeyRole role_of_keysym(KeySym plain, KeySym shifted) {
  switch (plain) {
    case XK_Pause: return KeyRole::Pause;
    case XK_Break: return KeyRole::Break;
    case XK_Alt_L:
    case XK_Meta_L: return KeyRole::LeftAlt;
    case XK_Alt_R:
    case XK_Meta_R: return KeyRole::RightAlt;
    case XK_ISO_Left_Tab: return KeyRole::ShiftTab;
    default: break;
  }
  return shifted == XK_ISO_Left_Tab ? KeyRole::ShiftTab : KeyRole::Other;
}

// Each key by the unshifted keysym of its keycode; Shift+Tab by the shifted one.
void build_key_roles(Display* display) {
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(display, &min_code, &max_code);
  g_loop.roles.fill(KeyRole::Other);
  for (int code = min_code; code <= max_code && code < kKeycodes; ++code) {
    KeyCode key = static_cast<KeyCode>(code);
    g_loop.roles[code] = role_of_keysym(XkbKeycodeToKeysym(display, key, 0, 0),
                                        XkbKeycodeToKeysym(display, key, 0, 1));
  }
}

bool is_close_request(const XEvent& ev) {
  return ev.type == ClientMessage && ev.xclient.message_type == g_loop.wm_protocols &&
         static_cast<Atom>(ev.xclient.data.l[0]) == g_loop.wm_delete_window;
}

KeyRole key_role(const XEvent& ev) {
  if (ev.type != KeyPress && ev.type != KeyRelease) return KeyRole::Other;
  KeyRole role = g_loop.roles[ev.xkey.keycode % kKeycodes];
  if (role == KeyRole::ShiftTab && (ev.xkey.state & ShiftMask) == 0) return KeyRole::Other;
  return role;
}

bool is_runtime_event(const XEvent& ev) {
  return is_close_request(ev) || key_role(ev) != KeyRole::Other;
}

// The modifiers X reports with a key event (as they were before it).
uint32_t modifiers_of(unsigned state) {
  uint32_t modifiers = 0;
  if ((state & ShiftMask) != 0) modifiers |= rt::kModifierShift;
  if ((state & ControlMask) != 0) modifiers |= rt::kModifierCtrl;
  if ((state & Mod1Mask) != 0) modifiers |= rt::kModifierAlt;
  return modifiers;
}

rt::Key key_of_role(KeyRole role) {
  switch (role) {
    case KeyRole::Pause: return rt::keys::kPause;
    case KeyRole::Break: return rt::keys::kBreak;
    case KeyRole::ShiftTab: return rt::keys::kTab;
    case KeyRole::LeftAlt: return rt::keys::kLeftAlt;
    case KeyRole::RightAlt: return rt::keys::kRightAlt;
    case KeyRole::Other: break;
  }
  return rt::Key{};
}

void deliver(const XEvent& ev) {
  const WindowEventSink& sink = g_loop.sink;
  if (is_close_request(ev)) {
    if (sink.close_request) sink.close_request();
    return;
  }
  if (sink.key) {
    sink.key(rt::KeyEvent{key_of_role(key_role(ev)), ev.type == KeyPress, modifiers_of(ev.xkey.state)});
  }
}

// The toolkit sees a message of a type it does not know in place of the event.
void hide_from_toolkit(XEvent& ev) {
  Window window = ev.xany.window;
  ev = XEvent{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = g_loop.display.load();
  ev.xclient.window = window;
  ev.xclient.message_type = g_loop.taken;
  ev.xclient.format = 32;
}

// Every focus change counts, in every mode: a grab taken by another client (a window
// manager's Alt+Tab) takes the keys as surely as another window does, and with no window
// manager the keys follow the pointer out of the window. Only a move into a window of
// our own keeps them.
bool is_keyboard_focus_change(const XFocusChangeEvent& ev) { return ev.detail != NotifyInferior; }

bool is_lock_key_change(const XEvent& ev) {
  return g_loop.xkb_event >= 0 && ev.type == g_loop.xkb_event &&
         reinterpret_cast<const XkbAnyEvent&>(ev).xkb_type == XkbIndicatorStateNotify;
}

void note_window_state(const XEvent& ev) {
  const WindowEventSink& sink = g_loop.sink;
  if (is_lock_key_change(ev)) {
    if (sink.lock_keys_changed) sink.lock_keys_changed();
    return;
  }
  switch (ev.type) {
    case Expose:
      if (sink.exposed) sink.exposed();
      break;
    case MappingNotify:
      build_key_roles(g_loop.display.load());
      break;
    case FocusIn:
    case FocusOut:
      if (sink.focus && is_keyboard_focus_change(ev.xfocus)) sink.focus(ev.type == FocusIn);
      break;
    case MapNotify:
      if (sink.visible) sink.visible(true);
      break;
    case UnmapNotify:
      if (sink.visible) sink.visible(false);
      break;
    case VisibilityNotify:
      if (sink.visible) sink.visible(ev.xvisibility.state != VisibilityFullyObscured);
      break;
    case DestroyNotify:
      if (ev.xdestroywindow.window == g_loop.window) rt::display_gone("the game window was destroyed");
      break;
    default:
      break;
  }
}

void note_toolkit_key(const XEvent& ev) {
  if (ev.type == KeyPress || ev.type == KeyRelease) g_loop.toolkit_key_state = ev.xkey.state;
}

// What the window loop takes from an event before the toolkit sees it: the window's
// state, the key state the toolkit's callbacks will report, and the events the toolkit
// knows nothing of (close, focus, Pause and Break, a lost display).
void take_event_before_toolkit(XEvent& ev) {
  note_window_state(ev);
  note_toolkit_key(ev);
  if (!is_runtime_event(ev)) return;
  deliver(ev);
  hide_from_toolkit(ev);
}

// Only the game window's own connection is looked at: the dialog and the key state have
// connections of their own.
bool is_window_connection(Display* display) {
  return display != nullptr && display == g_loop.display.load();
}

struct PredicateWrap {
  Bool (*predicate)(Display*, XEvent*, XPointer);
  XPointer arg;
};

// Runtime events never match a toolkit predicate, so they stay in the queue for
// XNextEvent, in their place.
Bool toolkit_predicate(Display* display, XEvent* ev, XPointer arg) {
  auto* wrap = reinterpret_cast<PredicateWrap*>(arg);
  if (is_runtime_event(*ev)) return False;
  return wrap->predicate(display, ev, wrap->arg);
}

void wait_for_work(Display* display) {
  if (XPending(display) > 0) return;
  const int wake_fd = g_loop.wake_fd.load();
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  int limit = g_loop.sink.idle_wait_ms ? g_loop.sink.idle_wait_ms() : kIdleWaitMs;
  poll(fds, wake_fd >= 0 ? 2 : 1, limit);
  if (wake_fd >= 0 && (fds[1].revents & POLLIN) != 0) {
    eventfd_t wakes = 0;
    eventfd_read(wake_fd, &wakes);
  }
}

// Xlib's own handler ends the process with exit() on whichever thread sees the lost
// connection first, running destructors under the other threads' feet; the runtime ends
// it once instead. The handler must not return.
int connection_lost(Display*) { rt::display_gone("the connection to the X display was lost"); }

// A request the server refused (focus given to a window a window manager has not shown
// yet, a request about a window that has just gone) is no reason to end the game, as
// Xlib's own handler would, with exit() on whichever thread saw it: said, then ignored.
// The handler is the process's, for every connection.
int protocol_error(Display* display, XErrorEvent* error) {
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  host::tell_user("X error ignored: %s (request %d.%d)", text,
                  static_cast<int>(error->request_code), static_cast<int>(error->minor_code));
  return 0;
}

// The toolkit selects no focus events; the window asks for them itself.
void select_focus_events(Display* display) {
  Window window = glXGetCurrentDrawable();
  XWindowAttributes attributes;
  if (window == None || !XGetWindowAttributes(display, window, &attributes)) return;
  g_loop.window = window;
  XSelectInput(display, window,
               attributes.your_event_mask | FocusChangeMask | VisibilityChangeMask | StructureNotifyMask);
}

// The server tells of every change of the keyboard's indicators (the lock keys), whichever
// window has the keys, so nothing needs to ask it over and over.
void watch_lock_keys(Display* display) {
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return;
  if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbIndicatorStateNotify,
                             XkbAllIndicatorsMask, XkbAllIndicatorsMask))
    return;
  g_loop.xkb_event = event;
  if (g_loop.sink.lock_keys_reported) g_loop.sink.lock_keys_reported();
}

}  // namespace

bool window_system_reachable(const char* display_name) {
  // Every connection the program opens (the error dialog's, the key state's) goes to the
  // display the window is on: -display names it for them too.
  if (display_name != nullptr) setenv("DISPLAY", display_name, 1);
  XSetIOErrorHandler(connection_lost);
  XSetErrorHandler(protocol_error);
  // A write to a connection the server has closed would end the process by SIGPIPE
  // before Xlib could report the loss; ignored, the write fails and Xlib reports it.
  std::signal(SIGPIPE, SIG_IGN);
  Display* display = XOpenDisplay(display_name);
  if (display != nullptr) {
    g_loop.reachability_probe = display;
    return true;
  }
  const char* name = display_name != nullptr ? display_name : std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    host::tell_user("no X display to open the game window on: DISPLAY is not set.");
  } else {
    host::tell_user("cannot open the X display \"%s\" for the game window.", name);
  }
  return false;
}

void name_window_class(const char* name) {
  Display* display = glXGetCurrentDisplay();
  Window window = glXGetCurrentDrawable();
  if (display == nullptr || window == None) return;
  std::string instance(name), class_name(name);
  XClassHint hint;
  hint.res_name = instance.data();
  hint.res_class = class_name.data();
  XSetClassHint(display, window, &hint);
}

void run_window_loop(const WindowEventSink& sink) {
  g_loop.sink = sink;
  if (g_loop.reachability_probe != nullptr) {
    XCloseDisplay(g_loop.reachability_probe);
    g_loop.reachability_probe = nullptr;
  }
  Display* display = glXGetCurrentDisplay();
  if (display != nullptr) {
    select_focus_events(display);
    g_loop.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    g_loop.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    g_loop.taken = XInternAtom(display, "_MARROWICK_TAKEN_EVENT", False);
    build_key_roles(display);
    watch_lock_keys(display);
    g_loop.display.store(display);
    g_loop.wake_fd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  }
  for (;;) {
    glutMainLoopEvent();
    if (display != nullptr) wait_for_work(display);
  }
}

uint32_t key_callback_modifiers(uint32_t toolkit_modifiers) {
  return g_loop.toolkit_key_state ? modifiers_of(*g_loop.toolkit_key_state) : toolkit_modifiers;
}

void wake_window_loop() {
  const int wake_fd = g_loop.wake_fd.load();
  if (wake_fd >= 0) eventfd_write(wake_fd, 1);
}

}  // namespace frontend::window

// The wrappers the toolkit's calls resolve to: the executable's definitions come before
// the X library's in the dynamic linker's search order.
extern "C" int XNextEvent(Display* display, XEvent* ev) {
  static const auto real = frontend::window::real_function<frontend::window::NextEventFn>("XNextEvent");
  int result = real(display, ev);
  if (frontend::window::is_window_connection(display)) frontend::window::take_event_before_toolkit(*ev);
  return result;
}

extern "C" Bool XCheckIfEvent(Display* display, XEvent* ev,
                              Bool (*predicate)(Display*, XEvent*, XPointer), XPointer arg) {
  static const auto real = frontend::window::real_function<frontend::window::CheckIfEventFn>("XCheckIfEvent");
  if (!frontend::window::is_window_connection(display)) return real(display, ev, predicate, arg);
  frontend::window::PredicateWrap wrap{predicate, arg};
  const Bool found = real(display, ev, frontend::window::toolkit_predicate, reinterpret_cast<XPointer>(&wrap));
  // What the toolkit takes this way passes no XNextEvent: its state is noted here.
  if (found) {
    frontend::window::note_window_state(*ev);
    frontend::window::note_toolkit_key(*ev);
  }
  return found;
}
