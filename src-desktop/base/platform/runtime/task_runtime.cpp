#include "platform/runtime/task_runtime.hpp"

#include <glib.h>

#include <exception>
#include <memory>
#include <string>

#include "platform/logging/journal_log.hpp"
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

void log_failure(const char* where, const char* what) {
  logging::log(logging::Priority::Error, "runtime", std::string(where) + " failed: " + what);
}

// Runs `fn` and reports what it throws: nothing may unwind into GLib.
template <typename Fn>
void guarded(const char* where, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& error) {
    log_failure(where, error.what());
  } catch (...) {
    log_failure(where, "unknown exception");
  }
}

// Always through a source attached to the context, never a direct call: a
// worker could otherwise acquire the main context between two iterations of
// the main loop and run main-thread work itself.
void invoke_on(GMainContext* context, std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer p) -> gboolean {
        // Taken out of the box so that what it holds ends here, on the
        // context's thread, and not wherever the source happens to be freed.
        std::function<void()> fn = std::move(*static_cast<std::function<void()>*>(p));
        guarded("main-context call", fn);
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  g_source_attach(source, context);
  g_source_unref(source);
}

void run_job(gpointer data, gpointer /*pool_data*/) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  MainContinuation continuation;
  guarded("blocking job", [&] { continuation = job->work(); });
  // The job's captures (responders, scheme requests, script values) belong to
  // the main context: they are released there, after the continuation, even
  // when the job threw or left nothing to continue with.
  invoke_on(job->main_context, [work = std::move(job->work), continuation = std::move(continuation)]() mutable {
    if (continuation) continuation();
  });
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

void run_on_main(std::function<void()> fn) {
  if (g_main_context_is_owner(g_main_context_default())) {
    guarded("main-context call", fn);
    return;
  }
  post_to_main(std::move(fn));
}

}  // namespace platform
