/*
 * A wake writes one byte to the pipe unless an earlier one is still unseen; the loop polls the
 * read end with `poll_timeout`, then calls `polled`, which clears the pending mark and empties the
 * pipe. The two free functions wrap one read of a descriptor and a write that finishes.
 */
#include "runtime/frontend/posix/wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace frontend::posix {

bool WakePipe::open() {
  int fds[2];
  // When the pipe cannot be made, both ends stay -1 and every wake writes nothing.
  if (::pipe(fds) != 0) return false;
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  read_end_.store(fds[0]);
  write_end_.store(fds[1]);
  return true;
}

void WakePipe::wake() {
  const int fd = write_end_.load();
  // The exchange lets only the first wake since the last `polled` write.
  if (fd < 0 || pending_.exchange(true)) return;
  const char byte = 0;
  (void)!::write(fd, &byte, 1);
}

void WakePipe::wake_from_signal() const {
  const int fd = write_end_.load();
  const char byte = 0;
  // No pending check here, so each signal writes; on a full pipe the write fails, but bytes
  // already wait there.
  if (fd >= 0) (void)!::write(fd, &byte, 1);
}

void WakePipe::polled(bool readable) {
  // A wake that comes after this writes to the pipe again; one that came before is
  // served by what the loop does next.
  pending_.store(false);
  if (!readable) return;
  char bytes[64];
  // The read end is non-blocking, so the loop stops once the pipe is empty.
  while (::read(read_end_.load(), bytes, sizeof bytes) > 0) {
  }
}

bool read_available(int fd, std::string& into) {
  char bytes[4096];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  if (n > 0) into.append(bytes, static_cast<size_t>(n));
  // EINTR and EAGAIN leave the input open with nothing added; 0 bytes read (the end) or any other
  // error gives false.
  return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

bool write_all(int fd, std::string_view bytes) { return write_all_error(fd, bytes) == 0; }

int write_all_error(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // A full non-blocking output: waits with no time limit until it takes bytes, then writes
      // again.
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, -1);
    } else if (n == 0) {
      return EIO;  // a device that takes nothing
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace frontend::posix
