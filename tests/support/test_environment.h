// Environment changes for tests, the same on Linux and Windows. Each test runs in its own
// process, so a change lasts only for that test.
#pragma once

#include <cstdlib>
#include <ctime>

namespace test_env {

inline void set_variable(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

inline void unset_variable(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Local time becomes UTC, so that a calendar second has a known time of day.
inline void use_utc_time_zone() {
  set_variable("TZ", "UTC");
#if defined(_WIN32)
  _tzset();
#else
  tzset();
#endif
}

}  // namespace test_env
