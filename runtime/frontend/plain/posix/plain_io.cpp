// The line mode's input and output on POSIX systems: one poll on standard input and a
// self-pipe that signal handlers and other threads write to. The terminal's modes are
// left as they are: it reads lines and echoes them itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/frontend/plain/plain_io.h"
#include "runtime/frontend/posix/wake_pipe.h"

namespace frontend::plain::io {

namespace {

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct PosixLines {
  posix::WakePipe wake;
  std::atomic<int> close_signal{0};  // set by the handlers (a lock-free atomic is safe there)
  bool input_open = true;            // the loop's thread only
  bool output_open = true;           // the loop's thread only
};
PosixLines g_lines;

void on_close_signal(int) {
  const int saved_errno = errno;
  g_lines.close_signal.store(1);
  g_lines.wake.wake_from_signal();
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

void read_input(WaitResult& happened) {
  if (posix::read_available(STDIN_FILENO, happened.input)) return;
  happened.input_ended = true;
  g_lines.input_open = false;
}

}  // namespace

bool start() {
  if (!g_lines.wake.open()) return false;
  install_signal_handlers();
  return true;
}

void leave() {}

WaitResult wait(int64_t timeout_ms, bool want_input) {
  WaitResult happened;
  const bool reading = want_input && g_lines.input_open;
  // The output is polled for no event: it reports only its reader gone (a pipe whose
  // reader closed, a terminal hung up), so that the game ends then, not at its next write.
  pollfd fds[3] = {{g_lines.wake.read_end(), POLLIN, 0},
                   {reading ? STDIN_FILENO : -1, POLLIN, 0},
                   {g_lines.output_open ? STDOUT_FILENO : -1, 0, 0}};
  const int timeout = timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms);
  const int ready = ::poll(fds, 3, g_lines.wake.poll_timeout(timeout));
  g_lines.wake.polled(ready > 0 && (fds[0].revents & POLLIN));
  if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) read_input(happened);
  if (ready > 0 && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    happened.output_gone = true;
    g_lines.output_open = false;
  }
  happened.close_signal = g_lines.close_signal.exchange(0) != 0;
  return happened;
}

void wake() { g_lines.wake.wake(); }

WriteResult write_text(std::string_view text) {
  const int error = posix::write_all_error(STDOUT_FILENO, text);
  if (error == 0) return {};
  if (error == EPIPE) return {Written::ReaderGone, {}};
  return {Written::Failed, std::strerror(error)};
}

}  // namespace frontend::plain::io
