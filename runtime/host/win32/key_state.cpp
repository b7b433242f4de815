// The host's lock toggles and held modifiers, from the Windows key state. GetKeyState
// reads the calling thread's view of the keyboard, which for the window thread follows
// the messages it has taken; other threads see the state as the system last gave it.
#include <windows.h>

#include <mutex>

#include "runtime/host/host.h"
#include "runtime/host/native.h"

namespace host {

namespace {

bool toggled(int virtual_key) { return (GetKeyState(virtual_key) & 0x0001) != 0; }
bool down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

HostKeyState read_toggles() {
  HostKeyState s;
  s.caps_lock_on = toggled(VK_CAPITAL);
  s.num_lock_on = toggled(VK_NUMLOCK);
  s.scroll_lock_on = toggled(VK_SCROLL);
  return s;
}

HostKeyState read_key_state() {
  HostKeyState s = read_toggles();
  s.scroll_lock_down = down(VK_SCROLL);
  s.left_shift_down = down(VK_LSHIFT);
  s.right_shift_down = down(VK_RSHIFT);
  s.left_ctrl_down = down(VK_LCONTROL);
  s.right_ctrl_down = down(VK_RCONTROL);
  s.left_alt_down = down(VK_LMENU);
  s.right_alt_down = down(VK_RMENU);
  return s;
}

}  // namespace

HostKeyState native::query_host_key_state() {
  return read_key_state();
}

HostKeyState native::query_host_lock_toggles() { return read_toggles(); }

}  // namespace host
