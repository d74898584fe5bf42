#pragma once

#include <glib.h>

#include <chrono>
#include <thread>

namespace platform::test_support {

// Iterates the default main context until `done`, as the application's loop
// does: one iteration at a time, letting go of the context in between.
template <typename Done>
bool iterate_until(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace platform::test_support
