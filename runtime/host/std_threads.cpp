// Threads and sleeps where the C++ library's own serve (POSIX systems and the browser):
// the thread runs detached, as the runtime's threads live until the process ends.
#include <chrono>
#include <thread>

#include "runtime/host/host.h"

namespace host {

void start_thread(void (*body)()) { std::thread(body).detach(); }

void sleep_milliseconds(int64_t ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void yield_processor() { std::this_thread::yield(); }

}  // namespace host
