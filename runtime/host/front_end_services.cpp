// The two services that the running front end puts in front of the host's own: its
// message box, and what it puts back before the process ends. Each is set once at
// start-up, before the threads that use it run, and read from any thread after.
#include <atomic>

#include "runtime/host/host.h"

namespace host {

namespace {

struct FrontEndServices {
  std::atomic<FrontEndMessageBox> message_box{nullptr};
  std::atomic<void (*)()> before_exit{nullptr};
};

FrontEndServices g_services;

}  // namespace

void set_front_end_message_box(FrontEndMessageBox box) { g_services.message_box.store(box); }

std::optional<MessageBoxAnswer> front_end_message_box(const std::string& text,
                                                      const std::string& caption,
                                                      MessageBoxButtons buttons) {
  FrontEndMessageBox box = g_services.message_box.load();
  if (box == nullptr) return std::nullopt;
  return box(text, caption, buttons);
}

void set_before_exit(void (*restore)()) { g_services.before_exit.store(restore); }

// Taken by the first caller: a second thread ending the process meanwhile must not put
// a terminal back twice.
void run_before_exit() {
  if (void (*restore)() = g_services.before_exit.exchange(nullptr)) restore();
}

}  // namespace host
