// Telling the player what went wrong, in one voice: every line starts "marrowick: ".
// fatal ends the process when the game cannot go on (no display, a terminal that cannot
// be set up, the toolkit giving up): it says why, then the front end puts back what it
// changed, and the process ends.
#pragma once

#include <cstdarg>

#include "runtime/host/printf_format.h"


namespace host {

// The exit code of every failure that ends the game (a bad command line has its own, 2).
inline constexpr int kFailureExitCode = 1;

// "marrowick: " and the printf-style message, with a newline, on standard error.
void tell_user(const char* format, ...) MW_PRINTF_FORMAT(1, 2);
void tell_user_v(const char* format, va_list arguments);

// Tells the user, flushes standard error and ends the process with kFailureExitCode
// through process_exit, which runs the front end's before_exit.
[[noreturn]] void fatal(const char* format, ...) MW_PRINTF_FORMAT(1, 2);
[[noreturn]] void fatal_v(const char* format, va_list arguments);

}  // namespace host
