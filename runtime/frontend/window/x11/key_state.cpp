// The host's lock toggles and held modifiers, read from the X server: the window front
// end installs these as the host's key state, so that only a game that opens a window
// talks to X. The refresh thread asks for the toggles on every other pass, so it keeps
// one connection of its own (Xlib connections must not be shared between threads without
// locking), and the toggles cost one request once the indicators' places are known. The
// full query is rare (start-up, the window getting the keys back) and opens a connection
// for the one question, closed at once.
//
// The kept connection is never closed: the process ends with _Exit, and closing an X
// connection from a thread-local destructor while the server may be gone is what made
// an ending process crash.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "runtime/frontend/window/window_loop.h"
#include "runtime/host/host.h"

namespace frontend::window {

using host::HostKeyState;

namespace {

class ThreadConnection {
 public:
  void close() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
  }
  // Null when there is no X display; a failed attempt is not repeated on every pass.
  // Where the server keeps the Caps, Num and Scroll Lock indicators (-1 unknown),
  // found once per connection.
  int caps_index = -1, num_index = -1, scroll_index = -1;
  bool indices_known = false;

  Display* get() {
    if (!tried_) {
      tried_ = true;
      display_ = XOpenDisplay(nullptr);
      int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
      if (display_ != nullptr &&
          !XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
      }
    }
    return display_;
  }

 private:
  bool tried_ = false;
  Display* display_ = nullptr;
};

int indicator_index(Display* d, const char* name) {
  Atom atom = XInternAtom(d, name, True);
  int index = -1;
  if (atom == None || !XkbGetNamedIndicator(d, atom, &index, nullptr, nullptr, nullptr))
    return -1;
  return index;
}

bool state_bit(unsigned state, int index) {
  return index >= 0 && index < 32 && (state & (1u << index)) != 0;
}

bool held(Display* d, const char (&keymap)[32], KeySym sym) {
  KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  return (keymap[code / 8] & (1 << (code % 8))) != 0;
}

// The three toggles, in one request once the indicators' places are known; all off when
// the server cannot say.
HostKeyState read_toggles(ThreadConnection& c, Display* d) {
  if (!c.indices_known) {
    c.caps_index = indicator_index(d, "Caps Lock");
    c.num_index = indicator_index(d, "Num Lock");
    c.scroll_index = indicator_index(d, "Scroll Lock");
    c.indices_known = true;
  }
  HostKeyState s;
  unsigned state = 0;
  if (XkbGetIndicatorState(d, XkbUseCoreKbd, &state) != Success) return s;
  s.caps_lock_on = state_bit(state, c.caps_index);
  s.num_lock_on = state_bit(state, c.num_index);
  s.scroll_lock_on = state_bit(state, c.scroll_index);
  return s;
}

HostKeyState read_from_server(ThreadConnection& c, Display* d) {
  HostKeyState s = read_toggles(c, d);
  char keymap[32] = {};
  XQueryKeymap(d, keymap);
  s.scroll_lock_down = held(d, keymap, XK_Scroll_Lock);
  s.left_shift_down = held(d, keymap, XK_Shift_L);
  s.right_shift_down = held(d, keymap, XK_Shift_R);
  s.left_ctrl_down = held(d, keymap, XK_Control_L);
  s.right_ctrl_down = held(d, keymap, XK_Control_R);
  s.left_alt_down = held(d, keymap, XK_Alt_L);
  s.right_alt_down = held(d, keymap, XK_Alt_R) || held(d, keymap, XK_ISO_Level3_Shift);
  return s;
}

// Allocated once per thread and never destroyed.
ThreadConnection& this_threads_connection() {
  thread_local ThreadConnection* connection = new ThreadConnection;
  return *connection;
}

HostKeyState held_keys_and_toggles() {
  ThreadConnection c;
  Display* d = c.get();
  if (d == nullptr) return {};
  HostKeyState s = read_from_server(c, d);
  c.close();
  return s;
}

HostKeyState lock_toggles() {
  ThreadConnection& c = this_threads_connection();
  Display* d = c.get();
  if (d == nullptr) return {};
  return read_toggles(c, d);
}

}  // namespace

void use_window_system_key_state() {
  host::set_host_key_state_hooks(held_keys_and_toggles, lock_toggles);
}

}  // namespace frontend::window
