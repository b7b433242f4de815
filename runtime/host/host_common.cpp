// The platform-free part of the host layer: the hooks through which tests replace the
// clocks, the message box, the key state and the process exit, in front of the
// backend's own services, and what follows from those services alone.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/host/host.h"
#include "runtime/host/native.h"
#include "runtime/host/trace.h"

namespace host {

namespace {

// One replaceable service. Readers take the current hook with a single atomic load:
// the process clock is read on every pass of every wait, so a lock there would cost,
// and the hooks are replaced by tests while the runtime's threads read them. A replaced
// hook is kept, not freed, since a reader may still be inside it; tests replace hooks a
// handful of times, so the kept ones stay few.
template <typename Hook>
class PublishedHook {
 public:
  const Hook* current() const { return current_.load(std::memory_order_acquire); }

  void replace(Hook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Hook* fresh = nullptr;
    if (hook) fresh = kept_.emplace_back(std::make_unique<const Hook>(std::move(hook))).get();
    current_.store(fresh, std::memory_order_release);
  }

 private:
  std::atomic<const Hook*> current_{nullptr};
  std::mutex mutex_;
  std::vector<std::unique_ptr<const Hook>> kept_;
};

struct Hooks {
  PublishedHook<ClockHook> clock;
  PublishedHook<CalendarHook> calendar;
  PublishedHook<CalendarMillisecondsHook> calendar_ms;
  PublishedHook<ExitHook> exit;
  PublishedHook<MessageBoxHook> message_box;
  PublishedHook<HostKeyStateHook> key_state;
  PublishedHook<HostKeyStateHook> lock_toggles;
};

// Never destroyed: detached threads may still read a clock while the process ends.
Hooks& hooks() {
  static Hooks& h = *new Hooks;
  return h;
}

}  // namespace

int64_t process_milliseconds() {
  if (const ClockHook* hook = hooks().clock.current()) return (*hook)();
  return native::process_milliseconds();
}

void set_clock_hook(ClockHook hook) { hooks().clock.replace(std::move(hook)); }

int64_t calendar_seconds() {
  if (const CalendarHook* hook = hooks().calendar.current()) return (*hook)();
  return native::calendar_seconds();
}

void set_calendar_hook(CalendarHook hook) { hooks().calendar.replace(std::move(hook)); }

// A test that replaces only the calendar in seconds sees whole seconds here too.
int64_t calendar_milliseconds() {
  if (const CalendarMillisecondsHook* hook = hooks().calendar_ms.current()) return (*hook)();
  if (const CalendarHook* hook = hooks().calendar.current()) {
    const int64_t second = (*hook)();
    return second < 0 ? -1 : second * 1000;
  }
  return native::calendar_milliseconds();
}

void set_calendar_milliseconds_hook(CalendarMillisecondsHook hook) {
  hooks().calendar_ms.replace(std::move(hook));
}

bool local_milliseconds_of_day(int64_t calendar_ms, int64_t& out) {
  LocalTime local;
  if (calendar_ms < 0 || !local_time_of_day(calendar_ms / 1000, local)) return false;
  out = (local.hour * 3600 + local.minute * 60 + local.second) * int64_t{1000} + calendar_ms % 1000;
  return true;
}

namespace {

MessageBoxAnswer ask(const std::string& text, const std::string& caption,
                     MessageBoxButtons buttons) {
  if (const MessageBoxHook* hook = hooks().message_box.current())
    return (*hook)(text, caption, buttons);
  if (auto answer = front_end_message_box(text, caption, buttons)) return *answer;
  return native::message_box(text, caption, buttons);
}

const char* answer_name(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Yes: return "Yes";
    case MessageBoxAnswer::No: return "No";
    case MessageBoxAnswer::Ok: return "OK";
  }
  return "?";
}

}  // namespace

MessageBoxAnswer message_box(const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons) {
  MW_TRACE(events, "dialog \"%s\" shown", caption.c_str());
  const MessageBoxAnswer answer = ask(text, caption, buttons);
  MW_TRACE(events, "dialog \"%s\" answered %s", caption.c_str(), answer_name(answer));
  return answer;
}

void set_message_box_hook(MessageBoxHook hook) { hooks().message_box.replace(std::move(hook)); }

HostKeyState query_host_key_state() {
  if (const HostKeyStateHook* hook = hooks().key_state.current()) return (*hook)();
  return native::query_host_key_state();
}

HostKeyState query_host_lock_toggles() {
  if (const HostKeyStateHook* hook = hooks().lock_toggles.current()) return (*hook)();
  return native::query_host_lock_toggles();
}

void set_host_key_state_hook(HostKeyStateHook hook) { set_host_key_state_hooks(hook, hook); }

void set_host_key_state_hooks(HostKeyStateHook held_and_toggles, HostKeyStateHook toggles) {
  hooks().key_state.replace(std::move(held_and_toggles));
  hooks().lock_toggles.replace(std::move(toggles));
}

void process_exit(int code) {
  run_before_exit();
  if (const ExitHook* hook = hooks().exit.current()) (*hook)(code);
  native::process_exit(code);
}

void set_exit_hook(ExitHook hook) { hooks().exit.replace(std::move(hook)); }

}  // namespace host
