/*
 * Prints messages to standard error behind a fixed prefix; the fatal forms then end the process
 * through process_exit with kFailureExitCode.
 */
#include "runtime/host/fatal.h"

#include <cstdio>

#include "runtime/host/host.h"

namespace host {

void tell_user_v(const char* format, va_list arguments) {
  std::fputs("marrowick: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputs("\n", stderr);
  // Flushed here since the process may end right after, and that end flushes no buffers.
  std::fflush(stderr);
}

void tell_user(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  tell_user_v(format, arguments);
  va_end(arguments);
}

void fatal_v(const char* format, va_list arguments) {
  tell_user_v(format, arguments);
  process_exit(kFailureExitCode);
}

void fatal(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  tell_user_v(format, arguments);
  // Closed before process_exit, which never returns.
  va_end(arguments);
  process_exit(kFailureExitCode);
}

}  // namespace host
