/*
 * Keeps one process-wide WindowOptions that the setter overwrites and readers get by reference,
 * without locking.
 */
#include "runtime/frontend/window_options.h"

namespace frontend {

namespace {

WindowOptions g_window_options;

}  // namespace

void set_window_options(const WindowOptions& options) { g_window_options = options; }
const WindowOptions& window_options() { return g_window_options; }

}  // namespace frontend
