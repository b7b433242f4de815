// The window's message box on Windows is the system's own, which needs no window of
// ours: the host shows it.
#include "runtime/frontend/window/window.h"

namespace frontend::window {

std::optional<host::MessageBoxAnswer> window_message_box(const std::string&, const std::string&,
                                                         host::MessageBoxButtons) {
  return std::nullopt;
}

}  // namespace frontend::window
