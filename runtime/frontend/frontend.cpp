#include "runtime/frontend/frontend.h"

#include <atomic>

#include "runtime/display/refresh.h"
#include "runtime/frontend/runtime_events.h"

namespace frontend {

namespace {

std::atomic<const FrontEnd*> g_running{nullptr};

// A dialog takes the keys: the release of a key held as it opens goes to the dialog, so
// the keyboard model lets go of every held key first, as when the keys go elsewhere.
std::optional<host::MessageBoxAnswer> dialog_taking_keys(const std::string& text,
                                                         const std::string& caption,
                                                         host::MessageBoxButtons buttons) {
  const FrontEnd* front_end = g_running.load();
  if (front_end == nullptr || front_end->message_box == nullptr) return std::nullopt;
  rt::focus_lost();
  return front_end->message_box(text, caption, buttons);
}

}  // namespace

void install_front_end(const FrontEnd& front_end) {
  g_running.store(&front_end);
  rt::set_frame_listener(front_end.frame_published);
  host::set_front_end_message_box(front_end.message_box != nullptr ? dialog_taking_keys : nullptr);
  host::set_before_exit(front_end.before_exit);
}

const FrontEnd* running_front_end() { return g_running.load(); }

}  // namespace frontend
