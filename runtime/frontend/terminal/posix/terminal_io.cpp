// The terminal on POSIX systems: termios for the modes, TIOCGWINSZ for the size, and a
// self-pipe that signal handlers and other threads write to, so that the loop sleeps in
// one poll on the terminal and the pipe.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/frontend/posix/wake_pipe.h"
#include "runtime/frontend/terminal/terminal_io.h"

namespace frontend::terminal::io {

namespace {

// The alternate screen, the cursor hidden, no line wrap (a glyph some terminal draws
// wide must not push the row's end onto the next), and a clear screen.
constexpr char kEnterModes[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Colours reset, line wrap and the cursor back, the main screen back.
constexpr char kLeaveModes[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct PosixTerminal {
  termios saved{};
  termios raw{};
  std::atomic<bool> entered{false};
  posix::WakePipe wake;
  bool input_open = true;  // the loop's thread only
  // Set by the signal handlers (lock-free atomics are safe there), taken by wait().
  std::atomic<int> close_signal{0};
  std::atomic<int> resized{0};
  std::atomic<int> continued{0};
};
PosixTerminal g_posix;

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

void handle(int number) {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

// A close signal that was ignored when the game started (nohup) stays ignored; the end
// of input still ends the game when the terminal goes.
void install_signal_handlers() {
  for (int number : kCloseSignals) {
    struct sigaction old {};
    sigaction(number, nullptr, &old);
    if (number != SIGTERM && old.sa_handler == SIG_IGN) continue;
    handle(number);
  }
  handle(SIGWINCH);
  handle(SIGCONT);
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

void read_input(Happenings& happened) {
  if (posix::read_available(STDIN_FILENO, happened.input)) return;
  happened.input_ended = true;
  g_posix.input_open = false;
}

}  // namespace

bool attached_to_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

bool enter() {
  if (::tcgetattr(STDIN_FILENO, &g_posix.saved) != 0) return false;
  if (!g_posix.wake.open()) return false;
  install_signal_handlers();
  g_posix.raw = raw_mode_of(g_posix.saved);
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_posix.raw) != 0) return false;
  g_posix.entered.store(true);
  write_all(kEnterModes);
  return true;
}

void enter_again() {
  if (!g_posix.entered.load()) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_posix.raw);
  write_all(kEnterModes);
}

void leave() {
  if (!g_posix.entered.exchange(false)) return;
  write_all(kLeaveModes);
  // At once: waiting for the output to drain could wait for ever on a terminal that
  // has stopped reading.
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_posix.saved);
}

CellSize size() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
  return CellSize{ws.ws_col, ws.ws_row};
}

Happenings wait(int64_t timeout_ms) {
  Happenings happened;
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

bool write_all(std::string_view bytes) { return posix::write_all(STDOUT_FILENO, bytes); }

}  // namespace frontend::terminal::io
