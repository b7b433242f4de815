// Threads and sleeps where the C++ library's own serve (POSIX systems and the browser):
// the thread runs detached, as the runtime's threads live until the process ends.
#include <pthread.h>

#include <chrono>
#include <thread>

#include "runtime/host/host.h"

namespace host {

namespace {

// The runtime never cancels a thread. Saying so lets the browser's C library sleep a
// waiting thread in one piece: a thread that could be cancelled is woken every 100 ms
// there to look for the cancel, ten wake-ups a second for each idle thread.
void run_uncancellable(void (*body)()) {
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
  body();
}

}  // namespace

void start_thread(void (*body)()) { std::thread(run_uncancellable, body).detach(); }

void sleep_milliseconds(int64_t ms) {
  if (ms <= 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void yield_processor() { std::this_thread::yield(); }

}  // namespace host
