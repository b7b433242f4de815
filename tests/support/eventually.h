// Waiting for another thread: a condition polled up to a bound, never a fixed sleep, so a
// slow machine only makes a test take longer and a fast one never waits for nothing.
#pragma once

#include <chrono>
#include <thread>

namespace mw_test {

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace mw_test
