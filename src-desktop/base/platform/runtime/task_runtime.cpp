#include "platform/runtime/task_runtime.hpp"

#include <glib.h>

#include <memory>

#include "platform/runtime/job_pool.hpp"

namespace platform {

namespace {

// Jobs here mostly wait on the network or the disk, so the pool is wide: a
// burst of module requests must not queue behind a handful of threads.
constexpr int kBlockingThreads = 64;

struct Job {
  std::function<MainContinuation()> work;
  GMainContext* main_context;  // a reference, dropped when the job ends
};

void invoke_on(GMainContext* context, std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_main_context_invoke_full(
      context, G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

void run_job(gpointer data, gpointer /*pool_data*/) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  MainContinuation continuation;
  try {
    continuation = job->work();
  } catch (...) {
    continuation = nullptr;
  }
  if (continuation) invoke_on(job->main_context, std::move(continuation));
  g_main_context_unref(job->main_context);
}

}  // namespace

GThreadPool* new_job_pool(int max_threads, bool exclusive) {
  return g_thread_pool_new(run_job, nullptr, max_threads, exclusive ? TRUE : FALSE, nullptr);
}

void push_job(GThreadPool* pool, std::function<MainContinuation()> work) {
  g_thread_pool_push(pool, new Job{std::move(work), g_main_context_ref_thread_default()}, nullptr);
}

void spawn_blocking(std::function<MainContinuation()> work) {
  static GThreadPool* const pool = new_job_pool(kBlockingThreads, false);
  push_job(pool, std::move(work));
}

void post_to_main(std::function<void()> fn) { invoke_on(g_main_context_default(), std::move(fn)); }

}  // namespace platform
