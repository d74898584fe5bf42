#pragma once

#include <functional>

#include "platform/runtime/task_runtime.hpp"

using GThreadPool = struct _GThreadPool;

namespace platform {

// A pool of threads for blocking jobs whose continuations run on the main
// context of the thread that queued them. `exclusive` pools keep their own
// threads; one thread then means one job at a time, in queue order.
GThreadPool* new_job_pool(int max_threads, bool exclusive);
void push_job(GThreadPool* pool, std::function<MainContinuation()> work);

}  // namespace platform
