// The host in a browser page (WebAssembly with threads as Web Workers): clocks from the
// browser (performance.now for the process clock, Date for the calendar and the local
// time), threads as workers, the virtual file system's root as the executable's folder,
// and a process exit that tells the page, which stops every worker.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include <unistd.h>

#include "runtime/host/host.h"
#include "runtime/host/native.h"

namespace host {

namespace {

// The page's clock reading when the program started, captured before main.
const double g_start_ms = emscripten_get_now();

// WebAssembly has no arithmetic-fault signal: an integer division by zero traps and
// kills the worker. The browser build checks every integer division instead (see the
// division check below), and a division by zero is reported as the signal is elsewhere.
std::atomic<void (*)()> g_fault_report{nullptr};

// Where the process exit leaves the thread that called it: parked until the page has
// stopped every worker.
[[noreturn]] void park_for_good() {
  static int never = 0;
  for (;;) emscripten_futex_wait(&never, 0, INFINITY);
}

// The faulting thread stops for good, as after the signal; the report (a dialog and the
// exit) runs on a thread of its own. The page's own thread cannot wait, and nothing is
// installed before start-up: there the division traps as it would unchecked.
void on_division_by_zero() {
  void (*report)() = g_fault_report.load();
  if (report == nullptr || emscripten_is_main_browser_thread()) __builtin_trap();
  start_thread([] {
    if (void (*report)() = g_fault_report.load()) report();
  });
  park_for_good();
}

}  // namespace

int64_t native::process_milliseconds() {
  return static_cast<int64_t>(std::floor(emscripten_get_now() - g_start_ms));
}

int64_t native::calendar_seconds() {
  const double now = emscripten_date_now();
  return now < 0 ? -1 : static_cast<int64_t>(now / 1000);
}

int64_t native::calendar_milliseconds() {
  const double now = emscripten_date_now();
  return now < 0 ? -1 : static_cast<int64_t>(now);
}

// The extended values are emulated in software (runtime/strings/extended_precision.h).
void set_extended_precision() {}

void install_arithmetic_fault_handler(void (*report)()) { g_fault_report.store(report); }

// The page has no other way to end the program: it is told the exit code on its own
// thread, stops the workers and says that the game has ended.
void native::process_exit(int code) {
  MAIN_THREAD_ASYNC_EM_ASM({ if (Module['onProcessExit']) Module['onProcessExit']($0); }, code);
  if (emscripten_is_main_runtime_thread()) emscripten_force_exit(code);
  park_for_good();
}

// The program lies at the root of the virtual file system, which is also where it runs.
std::string executable_path() { return "/marrowick"; }

bool change_directory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

void set_environment_default(const char* name, const char* value) { setenv(name, value, 0); }

void open_closed_standard_streams() {}

std::string current_directory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  return std::string(buffer);
}

HostKeyState native::query_host_key_state() { return {}; }
HostKeyState native::query_host_lock_toggles() { return {}; }

}  // namespace host

// The compiler's division check (-fsanitize=integer-divide-by-zero with the minimal
// runtime, cmake/web.cmake) calls one of these on a division by zero, in place of the
// checker's own report.
extern "C" void __ubsan_handle_divrem_overflow_minimal() { host::on_division_by_zero(); }
extern "C" void __ubsan_handle_divrem_overflow_minimal_abort() { host::on_division_by_zero(); }
