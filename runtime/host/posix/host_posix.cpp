// Clocks, threads, floating point, signals, paths and the process exit on Linux. No
// display is needed here: the keyboard's state belongs to the window system, and the
// window front end answers for it.
#include "runtime/host/host.h"
#include "runtime/host/native.h"

#include <fcntl.h>
#include <fpu_control.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

namespace {

struct HostState {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

HostState& state() {
  static HostState s;
  return s;
}

// Captured before main so that the process clock starts with the process.
const bool g_clock_started = (state(), true);

// The signal handler only wakes the reporter thread (sem_post is safe in a handler);
// the dialog and the exit happen there. The faulting instruction is never resumed.
struct FaultReporter {
  std::once_flag started;
  sem_t signalled;
  std::atomic<void (*)()> report{nullptr};
};

FaultReporter& fault_reporter() {
  static FaultReporter reporter;
  return reporter;
}

void run_fault_reporter() {
  FaultReporter& reporter = fault_reporter();
  while (sem_wait(&reporter.signalled) != 0) {
  }
  if (void (*report)() = reporter.report.load()) report();
}

void on_arithmetic_fault(int) {
  sem_post(&fault_reporter().signalled);
  for (;;) pause();
}

}  // namespace

int64_t native::process_milliseconds() {
  auto elapsed = std::chrono::steady_clock::now() - state().start;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

int64_t native::calendar_seconds() {
  std::time_t now = std::time(nullptr);
  return now == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(now);
}

int64_t native::calendar_milliseconds() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) return -1;
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void set_extended_precision() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = (cw & ~_FPU_EXTENDED) | _FPU_EXTENDED;
  _FPU_SETCW(cw);
#endif
}

void install_arithmetic_fault_handler(void (*report)()) {
  FaultReporter& reporter = fault_reporter();
  reporter.report.store(report);
  std::call_once(reporter.started, [] {
    sem_init(&fault_reporter().signalled, 0, 0);
    std::thread(run_fault_reporter).detach();
  });
  struct sigaction action {};
  action.sa_handler = on_arithmetic_fault;
  sigemptyset(&action.sa_mask);
  sigaction(SIGFPE, &action, nullptr);
}

void native::process_exit(int code) { std::_Exit(code); }

HostKeyState native::query_host_key_state() { return {}; }
HostKeyState native::query_host_lock_toggles() { return {}; }

std::string executable_path() {
  std::vector<char> buffer(65536);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

bool change_directory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

void set_environment_default(const char* name, const char* value) { setenv(name, value, 0); }

void open_closed_standard_streams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one: the ones below it are open.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
}

std::string current_directory() {
  std::vector<char> buffer(65536);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return std::string(buffer.data());
}

}  // namespace host
