// What the text front ends share on POSIX systems: a self-pipe that signal handlers and
// other threads write a byte to, so that a loop sleeps in one poll on its input and the
// pipe; one read of the input; and a write that gets all its bytes out to a non-blocking
// output.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace frontend::posix {

class WakePipe {
 public:
  // Non-blocking and closed on exec; false when the pipe cannot be made.
  bool open();
  // The end a loop polls for reading (-1 before open).
  int read_end() const { return read_end_.load(); }
  // Any thread: wakes the loop. A wake the loop has not yet seen writes nothing more, so
  // a busy loop's pipe never fills.
  void wake();
  // A signal handler: always writes (safe there), the handler having set its own flag.
  void wake_from_signal() const;
  // The loop, around its poll: the timeout to poll with (none while a wake waits to be
  // seen), then whether the poll found the pipe readable, which empties it.
  int poll_timeout(int timeout_ms) const { return pending_.load() ? 0 : timeout_ms; }
  void polled(bool readable);

 private:
  std::atomic<int> read_end_{-1};
  std::atomic<int> write_end_{-1};
  std::atomic<bool> pending_{false};
};

// Appends what one read of `fd` gives; false once the input has ended (or failed).
bool read_available(int fd, std::string& into);

// Writes every byte, waiting while the output is full; false once the output has gone.
bool write_all(int fd, std::string_view bytes);
// The same, telling why it stopped: 0 once every byte is written, else the error (EPIPE
// where the reader has gone, ENOSPC on a full disk, ...).
int write_all_error(int fd, std::string_view bytes);

}  // namespace frontend::posix
