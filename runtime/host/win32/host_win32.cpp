// Clocks, threads, floating point, the arithmetic fault, paths and the process exit on
// Windows.
#include "runtime/host/host.h"
#include "runtime/host/native.h"

#include <windows.h>
#include <process.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

namespace host {

namespace {

constexpr DWORD kExecutablePathBufferSize = 65536;
// x87 control word: bits 8-9 select the mantissa width; 11 is the 64-bit mantissa.
constexpr unsigned short kPrecisionControlMask = 0x0300;
constexpr unsigned short kPrecisionExtended = 0x0300;

struct HostState {
  HostState() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
  }
  LARGE_INTEGER start{};
  LARGE_INTEGER frequency{};
};

HostState& state() {
  static HostState s;
  return s;
}

// Captured before main so that the process clock starts with the process.
const bool g_clock_started = (state(), true);

void __cdecl thread_trampoline(void* body) {
  reinterpret_cast<void (*)()>(body)();
}

// The faults the division-fault signal stands for: an integer division by zero, and
// the quotient that does not fit (the most negative number divided by -1), which the
// processor reports through the same trap. Floating-point faults only arise where code
// unmasks them, and that code handles them itself.
bool is_integer_division_fault(DWORD code) {
  return code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_INT_OVERFLOW;
}

// The faulting thread only wakes the reporter thread; the dialog and the exit happen
// there. The faulting instruction is never resumed: the faulting thread waits for ever.
struct FaultReporter {
  std::once_flag started;
  HANDLE signalled = nullptr;
  std::atomic<void (*)()> report{nullptr};
  // The thread that installed the handler: the script's. The handler is process-wide and
  // sees every thread's faults first, also those a library on another thread handles.
  std::atomic<DWORD> script_thread{0};
  std::atomic<bool> installed{false};
};

FaultReporter& fault_reporter() {
  static FaultReporter reporter;
  return reporter;
}

unsigned __stdcall run_fault_reporter(void*) {
  FaultReporter& reporter = fault_reporter();
  WaitForSingleObject(reporter.signalled, INFINITE);
  if (void (*report)() = reporter.report.load()) report();
  return 0;
}

[[noreturn]] void stop_faulting_thread() {
  SetEvent(fault_reporter().signalled);
  for (;;) Sleep(INFINITE);
}

// The C runtime's SIGFPE does not see a hardware integer-division fault on Windows, so
// the fault is taken as an exception; a raised SIGFPE still comes through the signal.
LONG CALLBACK arithmetic_fault_filter(EXCEPTION_POINTERS* info) {
  const FaultReporter& reporter = fault_reporter();
  if (!reporter.installed.load() || GetCurrentThreadId() != reporter.script_thread.load() ||
      !is_integer_division_fault(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  stop_faulting_thread();
}

void __cdecl on_arithmetic_signal(int) { stop_faulting_thread(); }

void start_fault_reporter() {
  FaultReporter& reporter = fault_reporter();
  reporter.signalled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, run_fault_reporter, nullptr, 0, nullptr));
  if (thread != nullptr) CloseHandle(thread);
  AddVectoredExceptionHandler(1, arithmetic_fault_filter);
}

unsigned short read_x87_control_word() {
  unsigned short cw = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}

void write_x87_control_word(unsigned short cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw)); }

}  // namespace

void start_thread(void (*body)()) {
  _beginthread(thread_trampoline, 0, reinterpret_cast<void*>(body));
}

void sleep_milliseconds(int64_t ms) {
  if (ms <= 0) {
    Sleep(0);
    return;
  }
  Sleep(static_cast<DWORD>(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
}

void yield_processor() { Sleep(0); }

int64_t native::process_milliseconds() {
  HostState& s = state();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  int64_t ticks = now.QuadPart - s.start.QuadPart;
  int64_t per_second = s.frequency.QuadPart > 0 ? s.frequency.QuadPart : 1;
  return ticks / per_second * 1000 + ticks % per_second * 1000 / per_second;
}

int64_t native::calendar_seconds() {
  __time64_t now = _time64(nullptr);
  return now < 0 ? -1 : static_cast<int64_t>(now);
}

// FILETIME counts 100 ns steps from 1601; calendar time counts from 1970.
constexpr int64_t kFileTimeStepsPerMillisecond = 10'000;
constexpr int64_t kFileTimeMillisecondsTo1970 = 11'644'473'600'000;

int64_t native::calendar_milliseconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const int64_t steps = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const int64_t ms = steps / kFileTimeStepsPerMillisecond - kFileTimeMillisecondsTo1970;
  return ms < 0 ? -1 : ms;
}

bool local_time_of_day(int64_t calendar_second, LocalTime& out) {
  if (calendar_second < 0) return false;
  __time64_t t = static_cast<__time64_t>(calendar_second);
  std::tm tm{};
  if (_localtime64_s(&tm, &t) != 0) return false;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return true;
}

// Windows starts x64 threads with a 53-bit mantissa; the script's values need all 64 bits.
void set_extended_precision() {
  unsigned short cw = read_x87_control_word();
  write_x87_control_word(static_cast<unsigned short>((cw & ~kPrecisionControlMask) |
                                                     kPrecisionExtended));
}

void install_arithmetic_fault_handler(void (*report)()) {
  FaultReporter& reporter = fault_reporter();
  reporter.report.store(report);
  reporter.script_thread.store(GetCurrentThreadId());
  std::call_once(reporter.started, start_fault_reporter);
  reporter.installed.store(true);
  std::signal(SIGFPE, on_arithmetic_signal);
}

// Terminated, not exited: an exit lets every DLL run its detach code after the other
// threads were stopped wherever they were, and the window thread may have been stopped
// inside the OpenGL driver holding a lock that the driver's detach then waits for. The
// exit sequence has already stopped everything that needed stopping.
void native::process_exit(int code) {
  if (TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code))) {
    for (;;) Sleep(INFINITE);  // the termination may still be on its way to this thread
  }
  std::_Exit(code);
}

std::string executable_path() {
  std::vector<char> buffer(kExecutablePathBufferSize);
  DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  return std::string(buffer.data(), n);
}

bool change_directory(const std::string& path) {
  return !path.empty() && SetCurrentDirectoryA(path.c_str()) != 0;
}

// The C library's copy of the environment and the process's own both get the value.
void set_environment_default(const char* name, const char* value) {
  if (std::getenv(name) == nullptr) _putenv_s(name, value);
}

// A Windows program's standard handles are not numbers a new file could take.
void open_closed_standard_streams() {}

std::string current_directory() {
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return {};
  std::vector<char> buffer(needed + 1);
  DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n >= buffer.size()) return {};
  return std::string(buffer.data(), n);
}

}  // namespace host
