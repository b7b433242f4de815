#include "runtime/frontend/frontend.h"

#include <atomic>

#include "runtime/display/refresh.h"

namespace frontend {

namespace {

std::atomic<const FrontEnd*> g_running{nullptr};

}  // namespace

void install_front_end(const FrontEnd& front_end) {
  g_running.store(&front_end);
  rt::set_frame_listener(front_end.frame_published);
  host::set_front_end_message_box(front_end.message_box);
  host::set_before_exit(front_end.before_exit);
}

const FrontEnd* running_front_end() { return g_running.load(); }

}  // namespace frontend
