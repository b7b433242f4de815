// The host layer: the few operating-system services the runtime needs, in one place,
// so that tests can replace the clock, the message box and the process exit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace host {

// ---- message box -------------------------------------------------------------------
enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// A modal dialog kept above the game window. Safe to call from any thread. Without an
// X display the box goes to stderr and the answer is No (Ok for an OK-only box).
MessageBoxAnswer message_box(const std::string& text, const std::string& caption,
                             MessageBoxButtons buttons);

using MessageBoxHook =
    std::function<MessageBoxAnswer(const std::string& text, const std::string& caption,
                                   MessageBoxButtons buttons)>;
// Tests answer the box themselves; an empty hook restores the real dialog.
void set_message_box_hook(MessageBoxHook hook);
// What shows the screen shows the box: the window a dialog, a terminal a box of text.
// It answers nothing (nullopt) where it cannot show one, and the box goes to stderr.
using FrontEndMessageBox = std::optional<MessageBoxAnswer> (*)(const std::string& text,
                                                               const std::string& caption,
                                                               MessageBoxButtons buttons);
void set_front_end_message_box(FrontEndMessageBox box);

// ---- host key state ----------------------------------------------------------------
struct HostKeyState {
  bool caps_lock_on = false;
  bool num_lock_on = false;
  bool scroll_lock_on = false;
  bool scroll_lock_down = false;
  bool left_shift_down = false;
  bool right_shift_down = false;
  bool left_ctrl_down = false;
  bool right_ctrl_down = false;
  bool left_alt_down = false;
  bool right_alt_down = false;
};
// The lock toggles and the held modifiers. The front end that knows them installs the
// answers (the X11 window asks the server, the page tells its lock lights); Windows
// answers for itself; with no answers installed, all are false. Any thread.
HostKeyState query_host_key_state();
// The three lock toggles alone, the held fields left false: what the refresh thread asks
// for thirty times a second, at a fraction of the full query's cost.
HostKeyState query_host_lock_toggles();
using HostKeyStateHook = std::function<HostKeyState()>;
// One hook answering both queries (the text front ends, the page, the tests).
void set_host_key_state_hook(HostKeyStateHook hook);
// A hook for each query (the window system's keyboard). An empty hook restores the
// platform's own answer.
void set_host_key_state_hooks(HostKeyStateHook held_and_toggles, HostKeyStateHook toggles);

// ---- threads and sleeps ------------------------------------------------------------
void start_thread(void (*body)());  // detached, default stack
void sleep_milliseconds(int64_t ms);  // 0 yields the processor
void yield_processor();

// A count that any thread raises and one thread may sleep on. A raise wakes the sleeper
// at once, so a sleep on it costs no processor time and adds no delay to the event.
class WakeCounter {
 public:
  uint64_t value() const { return count_.load(std::memory_order_acquire); }
  void raise();
  // Returns once the count differs from `seen` (true) or `limit_ms` have passed (false).
  // Taking `seen` before checking for work means a raise made in between is never slept
  // through.
  bool wait_past(uint64_t seen, int64_t limit_ms);

 private:
  std::mutex mutex_;
  std::condition_variable raised_;
  std::atomic<uint64_t> count_{0};
};

// ---- clocks ------------------------------------------------------------------------
// Milliseconds of wall-clock time since the process started (monotonic).
int64_t process_milliseconds();
// Tests run a fake clock: while a hook is set, process_milliseconds() returns its value.
using ClockHook = std::function<int64_t()>;
void set_clock_hook(ClockHook hook);

// Microseconds of a monotonic clock that the clock hook does not replace: for telling
// how closely one call follows another.
int64_t monotonic_microseconds();

// Calendar time in whole seconds; -1 when unavailable.
int64_t calendar_seconds();
struct LocalTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// Local time of day of a calendar second; false when it cannot be had.
bool local_time_of_day(int64_t calendar_second, LocalTime& out);
using CalendarHook = std::function<int64_t()>;  // replaces calendar_seconds() in tests
void set_calendar_hook(CalendarHook hook);

// Calendar time in milliseconds; -1 when unavailable. Under a calendar hook it is the
// hook's second (times 1000), under a millisecond hook that hook's value.
int64_t calendar_milliseconds();
// Milliseconds since local midnight of a calendar millisecond; false when it cannot be had.
bool local_milliseconds_of_day(int64_t calendar_ms, int64_t& out);
using CalendarMillisecondsHook = std::function<int64_t()>;
void set_calendar_milliseconds_hook(CalendarMillisecondsHook hook);

// ---- floating point and signals ----------------------------------------------------
// x87 precision control to the 64-bit mantissa.
void set_extended_precision();
// On an arithmetic fault (an integer division by zero) of the calling thread (the
// script's) the faulting thread stops for good and `report` runs on a thread of its own,
// outside any signal handler, so that it may show a dialog and end the process. Where
// the platform lets faults be told apart by thread (Windows), those of other threads are
// left to whoever handles them there. Installing again replaces the report and the thread.
void install_arithmetic_fault_handler(void (*report)());

// ---- files and process -------------------------------------------------------------
// Opens the null device on standard input, output and error where they are closed at
// start, before anything else opens a file: a pipe or file made later would otherwise
// take their numbers and be read as the player's input or written as the game's output.
// Closed input then reads as ended, closed output goes nowhere. Nothing where the
// process has no such descriptors (Windows, the browser).
void open_closed_standard_streams();
std::string executable_path();  // empty when unknown
bool change_directory(const std::string& path);
std::string current_directory();
// Sets an environment variable of this process unless it is set already, so that a
// value the user chose wins.
void set_environment_default(const char* name, const char* value);

// Ends the process with the code. Tests replace it (the hook must not return normally;
// it may throw or end a forked child).
[[noreturn]] void process_exit(int code);
using ExitHook = std::function<void(int code)>;
void set_exit_hook(ExitHook hook);
// Runs once, on the first process_exit, before the process ends (also under the tests'
// hook): what shows the screen puts back what it changed, such as a terminal's mode.
void set_before_exit(void (*restore)());

}  // namespace host
