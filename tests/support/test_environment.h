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

inline void reread_time_zone() {
#if defined(_WIN32)
  _tzset();
#else
  tzset();
#endif
}

// Local time follows the zone given in the TZ form ("UTC", "XST-2").
inline void use_time_zone(const char* zone) {
  set_variable("TZ", zone);
  reread_time_zone();
}

// Local time becomes UTC, so that a calendar second has a known time of day.
inline void use_utc_time_zone() { use_time_zone("UTC"); }

// Local time follows the system's zone again.
inline void use_local_time_zone() {
  unset_variable("TZ");
  reread_time_zone();
}

}  // namespace test_env
