// What a key answers in the terminal's message box (the box's hand-over between
// threads is runtime/frontend/box_handoff.h).
#pragma once

#include <optional>

#include "runtime/frontend/box_handoff.h"
#include "runtime/display/key.h"
#include "runtime/host/host.h"

namespace frontend::terminal {

// What a key answers in a box: Y and N a Yes/No box, Enter and Space its default
// button (the first: Yes, or OK), Esc an OK box; nothing for any other key.
std::optional<host::MessageBoxAnswer> answer_of_key(const rt::KeyEvent& key,
                                                    host::MessageBoxButtons buttons);

}  // namespace frontend::terminal
