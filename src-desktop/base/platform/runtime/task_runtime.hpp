#pragma once

#include <functional>

// The host's threading model. GTK, WebKit and every bridge callback live on the main thread; nothing there
// blocks. Blocking work (disk, SQLite, key derivation, network waits) leaves it through spawn_blocking, and its
// result comes back as a continuation on the main context. Ordering is the queue's job, not a lock's: calls
// that must not overlap go through one SerialQueue per service, and a job touches only the state its queue
// owns. A command answers through queued_command or, when its calls may overlap, blocking_command
// (platform/app/blocking_command.hpp). Continuations are the only way back to GTK and to the page; types that
// live on one thread check it with ThreadOwner (platform/core/thread_owner.hpp) in debug builds.
namespace platform {

// Work that runs on the main loop once a blocking job has finished.
using MainContinuation = std::function<void()>;

// Runs `work` on the blocking-work pool; the continuation it returns runs on
// the main context of the calling thread. Nothing is shared between jobs;
// many jobs run at once. What `work` captured is released on that main
// context too, after the continuation; an exception thrown by the job or the
// continuation is logged on stderr and goes no further.
void spawn_blocking(std::function<MainContinuation()> work);

// Runs `fn` on the main context at its next turn.
void post_to_main(std::function<void()> fn);

// Runs `fn` now when called on the thread that owns the main context, else
// at the main context's next turn.
void run_on_main(std::function<void()> fn);

}  // namespace platform
