// What the keyboard tells the threads that cannot see it: the Pause key holding the
// script, and a key pressed (which ends a sleep until a key). The keyboard model writes
// them; they live here because the checkpoint and the waits sit below the keyboard.
#pragma once

#include <atomic>
#include <cstdint>

namespace rt {

extern std::atomic<uint8_t> paused;             // bit 0: the Pause key holds the script
extern std::atomic<uint32_t> key_press_signal;  // set at the end of every key press

bool is_paused();
void set_paused(bool on);
void signal_key_press();
void clear_key_press_signal();
bool key_press_signalled();

}  // namespace rt
