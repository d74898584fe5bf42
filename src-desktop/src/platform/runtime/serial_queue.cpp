/*
 * Runs pushed work one job at a time on a GLib worker thread and hands each returned continuation
 * to the main context captured at construction.
 */
#include "platform/runtime/serial_queue.hpp"

#include <glib.h>

#include "platform/runtime/main_context.hpp"

namespace platform {

namespace {

struct Job {
  std::function<MainContinuation()> work;
  GMainContext* main_context;  // a reference, dropped when the job ends
};

void run_job(gpointer data, gpointer /*pool_data*/) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  MainContinuation continuation;
  // An exception must not unwind into GLib's C code.
  try {
    continuation = job->work();
  } catch (...) {
    continuation = nullptr;
  }
  if (continuation) invoke_on(job->main_context, std::move(continuation));
  g_main_context_unref(job->main_context);
}

}  // namespace

struct SerialQueue::Impl {
  GThreadPool* pool = nullptr;
  GMainContext* main_context = nullptr;
};

SerialQueue::SerialQueue() : impl_(std::make_unique<Impl>()) {
  // One exclusive thread is what keeps jobs in push order.
  impl_->pool = g_thread_pool_new(run_job, nullptr, 1, TRUE, nullptr);
  // Takes the constructing thread's default context, so the queue must be created where
  // continuations should run.
  impl_->main_context = g_main_context_ref_thread_default();
}

SerialQueue::~SerialQueue() {
  // Lets queued jobs finish; their continuations still reach the main context.
  g_thread_pool_free(impl_->pool, FALSE, TRUE);
  g_main_context_unref(impl_->main_context);
}

void SerialQueue::push(std::function<MainContinuation()> work) {
  // Ownership passes through the pool as a raw pointer, and run_job takes it back.
  auto* job = new Job{std::move(work), g_main_context_ref(impl_->main_context)};
  g_thread_pool_push(impl_->pool, job, nullptr);
}

}  // namespace platform
