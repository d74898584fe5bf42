#include "platform/runtime/serial_queue.hpp"

#include <glib.h>

#include "platform/runtime/job_pool.hpp"

namespace platform {

struct SerialQueue::Impl {
  GThreadPool* pool = nullptr;
};

SerialQueue::SerialQueue() : impl_(std::make_unique<Impl>()) { impl_->pool = new_job_pool(1, true); }

SerialQueue::~SerialQueue() {
  // Lets queued jobs finish; their continuations still reach the main context.
  g_thread_pool_free(impl_->pool, FALSE, TRUE);
}

void SerialQueue::push(std::function<MainContinuation()> work) { push_job(impl_->pool, std::move(work)); }

}  // namespace platform
