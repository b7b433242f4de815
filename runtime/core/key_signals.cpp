/*
 * Two shared atomic flags. Only bit 0 of paused is read, and the key-press signal stays set until
 * something clears it.
 */
#include "runtime/core/key_signals.h"

namespace rt {

std::atomic<uint8_t> paused{0};
std::atomic<uint32_t> key_press_signal{0};

bool is_paused() { return (paused.load() & 1) != 0; }
void set_paused(bool on) { paused.store(on ? 1 : 0); }
void signal_key_press() { key_press_signal.store(1); }
void clear_key_press_signal() { key_press_signal.store(0); }
bool key_press_signalled() { return key_press_signal.load() != 0; }

}  // namespace rt
