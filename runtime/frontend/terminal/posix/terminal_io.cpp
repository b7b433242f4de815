// The terminal on POSIX systems: termios for the modes, TIOCGWINSZ for the size, and a
// self-pipe that signal handlers and other threads write to, so that the loop sleeps in
// one poll on the terminal and the pipe.
//
// Output goes through a description of the terminal of our own, non-blocking, so that a
// terminal that has stopped reading (its window frozen, a stalled connection) never
// holds a thread in a write: a close signal or the end of the game still gets through.
// (Making standard output itself non-blocking would change it for the shell as well.)
//
// The terminal is put back however the process ends: by leave() on the way out, by the
// handler of a fatal signal (a crash, abort(), std::terminate, SIGQUIT, ...) before the
// signal takes its course, and by the stop signal's handler before the process stops.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "runtime/frontend/posix/wake_pipe.h"
#include "runtime/frontend/terminal/terminal_io.h"

namespace frontend::terminal::io {

namespace {

// The alternate screen, the cursor hidden, no line wrap (a glyph some terminal draws
// wide must not push the row's end onto the next), and a clear screen.
constexpr char kEnterModes[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// CAN first, which ends an escape sequence a cut-off write may have left open; then the
// colours reset, line wrap and the cursor back, the main screen back.
constexpr char kLeaveModes[] = "\x18\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals that end the process (SIGFPE is the runtime's own: a division by zero is a
// run-time error the game reports).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,    SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,  SIGSYS,
                                 SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
// How long leave() waits for a terminal that takes nothing.
constexpr int kLeaveWaitMs = 1000;

struct PosixTerminal {
  termios saved{};
  termios raw{};
  std::atomic<bool> entered{false};
  // enter_again (the loop's thread, after a SIGCONT) against leave (the thread that ends
  // the game): the modes are never set again once they were put back.
  std::mutex modes;
  int out_fd = STDOUT_FILENO;
  posix::WakePipe wake;
  bool input_open = true;  // the loop's thread only
  // Set by the signal handlers (lock-free atomics are safe there), taken by wait().
  std::atomic<int> close_signal{0};
  std::atomic<int> resized{0};
  std::atomic<int> continued{0};
  std::atomic<bool> stop_writing{false};
  // How many times the process was stopped: a write it cut off does not go on writing
  // the rest of its frame onto the shell's screen.
  std::atomic<int> stops{0};
  struct sigaction fatal_before[sizeof kFatalSignals / sizeof kFatalSignals[0]]{};
};
PosixTerminal g_posix;

// ---- writing ---------------------------------------------------------------------

// A description of standard output's terminal of our own, non-blocking; standard output
// itself where none can be opened.
int open_own_output() {
  const char* name = ::ttyname(STDOUT_FILENO);
  if (name == nullptr) return STDOUT_FILENO;
  const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return STDOUT_FILENO;
  struct stat own {}, standard {};
  if (::fstat(fd, &own) != 0 || ::fstat(STDOUT_FILENO, &standard) != 0 || own.st_rdev != standard.st_rdev) {
    ::close(fd);
    return STDOUT_FILENO;
  }
  return fd;
}

int64_t monotonic_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// What a signal handler may do: write what the terminal takes now, without waiting.
void write_what_fits(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(g_posix.out_fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// Writes, waiting at most `limit_ms` in all for a terminal that takes nothing.
void write_for_at_most(const char* bytes, size_t size, int limit_ms) {
  const int64_t end = monotonic_ms() + limit_ms;
  while (size > 0) {
    const ssize_t n = ::write(g_posix.out_fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int64_t left = end - monotonic_ms();
    if (n == 0 || errno != EAGAIN || left <= 0) return;
    pollfd out{g_posix.out_fd, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>(left));
  }
}

bool stopping() { return g_posix.stop_writing.load() || g_posix.close_signal.load() != 0; }

// ---- signals ---------------------------------------------------------------------

// Async-signal-safe: write() and tcsetattr() only. Standard output itself (where no
// description of our own could be opened) may block: a handler writes nothing there.
void put_back_from_signal() {
  if (g_posix.out_fd != STDOUT_FILENO) write_what_fits(kLeaveModes, sizeof kLeaveModes - 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_posix.saved);
}

void on_signal(int number) {
  const int saved_errno = errno;
  if (number == SIGWINCH) {
    g_posix.resized.store(1);
  } else if (number == SIGCONT) {
    g_posix.continued.store(1);
  } else {
    g_posix.close_signal.store(1);
  }
  g_posix.wake.wake_from_signal();
  errno = saved_errno;
}

void handle(int number, void (*handler)(int), struct sigaction* before = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, before);
}

// The terminal put back, then the signal as it was handled before (the default: the
// process ends, with a core dump where that is enabled).
void on_fatal_signal(int number) {
  if (g_posix.entered.exchange(false)) put_back_from_signal();
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == number) sigaction(number, &g_posix.fatal_before[i], nullptr);
  }
  // Blocked while this handler runs: delivered as it returns. A fault raised by an
  // instruction happens again then anyway.
  ::raise(number);
}

// Stopped from outside (kill -TSTP; Ctrl+Z is a key of the game): the shell gets its
// terminal back while the game is stopped, and the game takes it again when continued.
void on_stop_signal(int) {
  const int saved_errno = errno;
  g_posix.stops.fetch_add(1);
  if (g_posix.entered.load()) put_back_from_signal();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
  sigset_t stop{};
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
  handle(SIGTSTP, on_stop_signal);
  g_posix.continued.store(1);
  g_posix.wake.wake_from_signal();
  errno = saved_errno;
}

// A close signal that was ignored when the game started (nohup) stays ignored; the end
// of input still ends the game when the terminal goes. So does a fatal one.
bool ignored(int number) {
  struct sigaction old {};
  sigaction(number, nullptr, &old);
  return old.sa_handler == SIG_IGN;
}

void install_signal_handlers() {
  for (int number : kCloseSignals) {
    if (number != SIGTERM && ignored(number)) continue;
    handle(number, on_signal);
  }
  handle(SIGWINCH, on_signal);
  handle(SIGCONT, on_signal);
  if (!ignored(SIGTSTP)) handle(SIGTSTP, on_stop_signal);
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (!ignored(kFatalSignals[i])) handle(kFatalSignals[i], on_fatal_signal, &g_posix.fatal_before[i]);
  }
  // A terminal that went away must not end the process before it has put things back.
  signal(SIGPIPE, SIG_IGN);
}

termios raw_mode_of(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  // Ctrl+C, Ctrl+Z and Ctrl+\ are keys of the game, not signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void read_input(WaitResult& happened) {
  if (posix::read_available(STDIN_FILENO, happened.input)) return;
  happened.input_ended = true;
  g_posix.input_open = false;
}

}  // namespace

bool attached_to_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
bool error_output_is_terminal() { return ::isatty(STDERR_FILENO); }

bool enter() {
  if (::tcgetattr(STDIN_FILENO, &g_posix.saved) != 0) return false;
  if (!g_posix.wake.open()) return false;
  g_posix.out_fd = open_own_output();
  install_signal_handlers();
  g_posix.raw = raw_mode_of(g_posix.saved);
  std::lock_guard<std::mutex> lock(g_posix.modes);
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_posix.raw) != 0) return false;
  g_posix.entered.store(true);
  write_for_at_most(kEnterModes, sizeof kEnterModes - 1, kLeaveWaitMs);
  return true;
}

void enter_again() {
  std::lock_guard<std::mutex> lock(g_posix.modes);
  if (!g_posix.entered.load()) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_posix.raw);
  write_for_at_most(kEnterModes, sizeof kEnterModes - 1, kLeaveWaitMs);
}

void leave() {
  std::lock_guard<std::mutex> lock(g_posix.modes);
  if (!g_posix.entered.exchange(false)) return;
  write_for_at_most(kLeaveModes, sizeof kLeaveModes - 1, kLeaveWaitMs);
  // At once: waiting for the output to drain could wait for ever on a terminal that
  // has stopped reading.
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_posix.saved);
}

CellSize size() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
  return CellSize{ws.ws_col, ws.ws_row};
}

WaitResult wait(int64_t timeout_ms) {
  WaitResult happened;
  pollfd fds[2] = {{g_posix.wake.read_end(), POLLIN, 0},
                   {g_posix.input_open ? STDIN_FILENO : -1, POLLIN, 0}};
  const int timeout = timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms);
  const int ready = ::poll(fds, 2, g_posix.wake.poll_timeout(timeout));
  g_posix.wake.polled(ready > 0 && (fds[0].revents & POLLIN));
  if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) read_input(happened);
  happened.close_signal = g_posix.close_signal.exchange(0) != 0;
  happened.resized = g_posix.resized.exchange(0) != 0;
  happened.continued = g_posix.continued.exchange(0) != 0;
  return happened;
}

void wake() { g_posix.wake.wake(); }

void stop_writing() {
  g_posix.stop_writing.store(true);
  g_posix.wake.wake_from_signal();
}

Written write_all(std::string_view bytes) {
  Written result = Written::All;
  bool woken = false;
  const int stops = g_posix.stops.load();
  while (!bytes.empty()) {
    if (g_posix.stops.load() != stops) {
      result = Written::Stopped;
      break;
    }
    const ssize_t n = ::write(g_posix.out_fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) {
      result = Written::Gone;
      break;
    }
    if (stopping()) {
      result = Written::Stopped;
      break;
    }
    pollfd fds[2] = {{g_posix.out_fd, POLLOUT, 0}, {g_posix.wake.read_end(), POLLIN, 0}};
    if (::poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0) {
      g_posix.wake.polled(true);
      woken = true;
    }
  }
  // A wake taken here (a new frame, a signal) is the loop's: it sees it on its next wait.
  if (woken) g_posix.wake.wake();
  return result;
}

}  // namespace frontend::terminal::io
