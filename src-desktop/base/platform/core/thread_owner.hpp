#pragma once

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {

// The one thread a single-threaded object lives on: the thread that made it. Debug builds check every entry
// (check aborts, naming the object, when another thread comes in); builds with NDEBUG compile it away.
class ThreadOwner {
 public:
  void check([[maybe_unused]] const char* what) const {
#ifndef NDEBUG
    if (std::this_thread::get_id() != owner_) {
      std::fprintf(stderr, "[thread] %s used off the thread that owns it\n", what);
      std::abort();
    }
#endif
  }

 private:
#ifndef NDEBUG
  std::thread::id owner_ = std::this_thread::get_id();
#endif
};

}  // namespace platform
