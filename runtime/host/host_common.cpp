// The platform-free part of the host layer: the hooks through which tests replace the
// clocks, the message box, the key state and the process exit, in front of the
// backend's own services, and what follows from those services alone.
#include <cstdlib>
#include <mutex>

#include "runtime/host/host.h"
#include "runtime/host/native.h"

namespace host {

namespace {

// Hooks are set by tests before the threads that read them run; the message box and the
// key state are also asked from threads a test starts while it changes them.
struct Hooks {
  std::mutex mutex;
  ClockHook clock;
  CalendarHook calendar;
  CalendarMillisecondsHook calendar_ms;
  ExitHook exit;
  MessageBoxHook message_box;
  HostKeyStateHook key_state;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

template <typename Hook>
void install(Hook& slot, Hook hook) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  slot = std::move(hook);
}

template <typename Hook>
Hook copy_of(const Hook& slot) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  return slot;
}

}  // namespace

int64_t process_milliseconds() {
  const Hooks& h = hooks();
  if (h.clock) return h.clock();
  return native::process_milliseconds();
}

void set_clock_hook(ClockHook hook) { install(hooks().clock, std::move(hook)); }

int64_t calendar_seconds() {
  const Hooks& h = hooks();
  if (h.calendar) return h.calendar();
  return native::calendar_seconds();
}

void set_calendar_hook(CalendarHook hook) { install(hooks().calendar, std::move(hook)); }

// A test that replaces only the calendar in seconds sees whole seconds here too.
int64_t calendar_milliseconds() {
  const Hooks& h = hooks();
  if (h.calendar_ms) return h.calendar_ms();
  if (h.calendar) {
    const int64_t second = h.calendar();
    return second < 0 ? -1 : second * 1000;
  }
  return native::calendar_milliseconds();
}

void set_calendar_milliseconds_hook(CalendarMillisecondsHook hook) {
  install(hooks().calendar_ms, std::move(hook));
}

bool local_milliseconds_of_day(int64_t calendar_ms, int64_t& out) {
  LocalTime local;
  if (calendar_ms < 0 || !local_time_of_day(calendar_ms / 1000, local)) return false;
  out = (local.hour * 3600 + local.minute * 60 + local.second) * int64_t{1000} + calendar_ms % 1000;
  return true;
}

MessageBoxAnswer message_box(const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons) {
  if (MessageBoxHook hook = copy_of(hooks().message_box)) return hook(text, caption, buttons);
  if (auto answer = front_end_message_box(text, caption, buttons)) return *answer;
  return native::message_box(text, caption, buttons);
}

void set_message_box_hook(MessageBoxHook hook) { install(hooks().message_box, std::move(hook)); }

HostKeyState query_host_key_state() {
  if (HostKeyStateHook hook = copy_of(hooks().key_state)) return hook();
  return native::query_host_key_state();
}

HostKeyState query_host_lock_toggles() {
  if (HostKeyStateHook hook = copy_of(hooks().key_state)) return hook();
  return native::query_host_lock_toggles();
}

void set_host_key_state_hook(HostKeyStateHook hook) { install(hooks().key_state, std::move(hook)); }

void process_exit(int code) {
  run_before_exit();
  ExitHook hook = hooks().exit;
  if (hook) hook(code);
  std::_Exit(code);
}

void set_exit_hook(ExitHook hook) { install(hooks().exit, std::move(hook)); }

}  // namespace host
