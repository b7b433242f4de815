// Keys as a person reads them, for the trace log: "'a'", "F1", "scan 0x48", "LeftShift".
#pragma once

#include <string>

#include "runtime/display/key.h"

namespace rt {

std::string key_text(Key key);
// The key, "down" or "up", and the modifiers reported with it ("mods ?" when unknown).
std::string key_event_text(const KeyEvent& event);

}  // namespace rt
