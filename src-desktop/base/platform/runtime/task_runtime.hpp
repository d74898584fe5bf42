#pragma once

#include <functional>

namespace platform {

// Work that runs on the main loop once a blocking job has finished.
using MainContinuation = std::function<void()>;

// Runs `work` on the blocking-work pool; the continuation it returns runs on
// the main context of the calling thread. Nothing is shared between jobs;
// many jobs run at once.
void spawn_blocking(std::function<MainContinuation()> work);

// Runs `fn` on the main context at its next turn.
void post_to_main(std::function<void()> fn);

}  // namespace platform
