/*
 * Runs a callable on a thread with a chosen stack size and blocks until it ends, turning both a
 * refused thread and an exception into a return value.
 */
#include "lib/context_thread.hpp"

#include <pthread.h>

#include <cstring>

namespace shell_desktop {

namespace {

struct Job {
  const std::function<void()>* build;
  bool failed = false;
};

void* run_job(void* data) {
  auto* job = static_cast<Job*>(data);
  try {
    (*job->build)();
  } catch (...) {
    // An exception must not leave a pthread start routine: it would end the process.
    job->failed = true;
  }
  return nullptr;
}

}  // namespace

std::optional<ContextThreadFailure> run_with_large_stack(const std::function<void()>& build) {
  constexpr std::size_t kStackSize = 8 * 1024 * 1024;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  // Lives on this stack; the join below keeps it valid while the thread uses it.
  Job job{&build};
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error number and does not set errno.
  if (created != 0) return ContextThreadFailure{ContextThreadFailure::Kind::ThreadCreation, std::strerror(created)};
  pthread_join(thread, nullptr);
  if (job.failed) return ContextThreadFailure{ContextThreadFailure::Kind::Construction, {}};
  return std::nullopt;
}

}  // namespace shell_desktop
