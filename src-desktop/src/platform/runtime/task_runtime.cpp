#include "platform/runtime/task_runtime.hpp"

#include "platform/runtime/main_context.hpp"

#include <glib.h>

#include <memory>

namespace platform {

namespace {

// Jobs here mostly wait on the network or the disk, so the pool is wide: a
// burst of module requests must not queue behind a handful of threads.
constexpr int kBlockingThreads = 64;

struct Job {
  std::function<MainContinuation()> work;
  GMainContext* main_context;  // a reference, dropped when the job ends
};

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

GThreadPool* blocking_pool() {
  static GThreadPool* pool = g_thread_pool_new(run_job, nullptr, kBlockingThreads, FALSE, nullptr);
  return pool;
}

}  // namespace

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

void spawn_blocking(std::function<MainContinuation()> work) {
  auto* job = new Job{std::move(work), g_main_context_ref_thread_default()};
  g_thread_pool_push(blocking_pool(), job, nullptr);
}

void post_to_main(std::function<void()> fn) { invoke_on(g_main_context_default(), std::move(fn)); }

}  // namespace platform
