// The line mode's input and output on POSIX systems: one poll on standard input and a
// self-pipe that signal handlers and other threads write to. The terminal's modes are
// left as they are: it reads lines and echoes them itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runtime/frontend/plain/plain_io.h"

namespace frontend::plain::io {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct PosixLines {
  std::atomic<int> wake_read{-1};
  std::atomic<int> wake_write{-1};
  std::atomic<bool> wake_pending{false};
  std::atomic<int> close_signal{0};  // set by the handlers (a lock-free atomic is safe there)
  bool input_open = true;            // the loop's thread only
};
PosixLines g_lines;

void on_close_signal(int) {
  const int saved_errno = errno;
  g_lines.close_signal.store(1);
  const int fd = g_lines.wake_write.load();
  const char byte = 0;
  if (fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved_errno;
}

// A close signal ignored when the game started (nohup) stays ignored; the end of the
// input still ends the game.
void install_signal_handlers() {
  for (int number : kCloseSignals) {
    struct sigaction old {};
    sigaction(number, nullptr, &old);
    if (number != SIGTERM && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
  // A reader that went away makes writes fail, which ends the game; it must not end the
  // process before the exit protocol has run.
  signal(SIGPIPE, SIG_IGN);
}

bool open_wake_pipe() {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_lines.wake_read.store(fds[0]);
  g_lines.wake_write.store(fds[1]);
  return true;
}

void drain_wake_pipe() {
  char bytes[64];
  while (::read(g_lines.wake_read.load(), bytes, sizeof bytes) > 0) {
  }
}

void read_input(Happenings& happened) {
  char bytes[kReadChunk];
  const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    happened.input.append(bytes, static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    happened.input_ended = true;
    g_lines.input_open = false;
  }
}

}  // namespace

bool start() {
  if (!open_wake_pipe()) return false;
  install_signal_handlers();
  return true;
}

void leave() {}

Happenings wait(int64_t timeout_ms, bool want_input) {
  Happenings happened;
  const bool reading = want_input && g_lines.input_open;
  pollfd fds[2] = {{g_lines.wake_read.load(), POLLIN, 0}, {reading ? STDIN_FILENO : -1, POLLIN, 0}};
  const int timeout = timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms);
  const int ready = ::poll(fds, 2, g_lines.wake_pending.load() ? 0 : timeout);
  // A wake that comes after this writes to the pipe again; one that came before is
  // served by what the caller does next.
  g_lines.wake_pending.store(false);
  if (ready > 0 && (fds[0].revents & POLLIN)) drain_wake_pipe();
  if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) read_input(happened);
  happened.close_signal = g_lines.close_signal.exchange(0) != 0;
  return happened;
}

void wake() {
  const int fd = g_lines.wake_write.load();
  if (fd < 0 || g_lines.wake_pending.exchange(true)) return;
  const char byte = 0;
  (void)!::write(fd, &byte, 1);
}

bool write_text(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace frontend::plain::io
