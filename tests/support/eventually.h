#pragma once
// Waiting for what another process does, without a fixed sleep.
#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

// Asks `done` every step_ms until it holds or timeout_ms have passed; whether it held.
inline bool eventually(const std::function<bool()>& done, int timeout_ms, int step_ms = 100) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done())
      return true;
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
  }
}

} // namespace test_support
