#include "platform/runtime/task_runtime.hpp"

#include <gio/gio.h>

#include <memory>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

namespace {

struct Job {
  std::function<MainContinuation()> work;
  MainContinuation continuation;
};

void run_job(GTask* /*task*/, gpointer /*source*/, gpointer data, GCancellable* /*cancellable*/) {
  auto* job = static_cast<Job*>(data);
  try {
    job->continuation = job->work();
  } catch (...) {
    job->continuation = nullptr;
  }
}

void finish_job(GObject* /*source*/, GAsyncResult* result, gpointer /*user_data*/) {
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
  if (job->continuation) job->continuation();
}

}  // namespace

void spawn_blocking(std::function<MainContinuation()> work) {
  auto job = std::make_unique<Job>();
  job->work = std::move(work);
  auto task = GObjectPtr<GTask>::adopt(g_task_new(nullptr, nullptr, finish_job, nullptr));
  g_task_set_task_data(task.get(), job.release(), [](gpointer p) { delete static_cast<Job*>(p); });
  g_task_run_in_thread(task.get(), run_job);
}

void post_to_main(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

}  // namespace platform
