// The local time of day where the C library's localtime_r serves (POSIX systems and the
// browser, whose C library takes the time zone from the browser).
#include <ctime>

#include "runtime/host/host.h"

namespace host {

bool local_time_of_day(int64_t calendar_second, LocalTime& out) {
  if (calendar_second < 0) return false;
  std::time_t t = static_cast<std::time_t>(calendar_second);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return false;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return true;
}

}  // namespace host
