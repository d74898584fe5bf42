#pragma once

#include <functional>

// The host's threading model. GTK, WebKit and every bridge callback live on the main thread; nothing there
// blocks. Blocking work (disk, SQLite, key derivation, network waits) leaves it through spawn_blocking, and its
// result comes back as a continuation on the main context. Ordering is the queue's job, not a lock's: calls
// that must not overlap go through one SerialQueue per service (add_queued_command), and a job touches only
// the state its queue owns. Continuations are the only way back to GTK and to the page.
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
