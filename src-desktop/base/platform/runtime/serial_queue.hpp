#pragma once

#include <functional>
#include <memory>

#include "platform/runtime/task_runtime.hpp"

namespace platform {

// Blocking jobs that must run one at a time and in the order they were
// queued (a service's calls from the page). Continuations run on the main
// context of the thread that queued them.
class SerialQueue {
 public:
  SerialQueue();
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void push(std::function<MainContinuation()> work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
