/*
 * Post appends a task under the mutex and wakes a waiter; Pump and WaitAndPump run the queued
 * tasks in arrival order on the calling thread.
 */
#include "purgewell/host_executor.h"

namespace purgewell {

HostExecutor::~HostExecutor() = default;

void PlainExecutor::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  arrived_.notify_all();
}

size_t PlainExecutor::RunPending() {
  size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      // The task runs outside the lock, so it may Post; such tasks run in this same call, because
      // the loop stops only on an empty queue.
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++ran;
  }
}

void PlainExecutor::Pump() {
  RunPending();
}

bool PlainExecutor::WaitAndPump(std::chrono::milliseconds timeout) {
  {
    std::unique_lock lock(mutex_);
    // Returns on the first task or at the timeout; the result is true only if something ran.
    arrived_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
  }
  return RunPending() > 0;
}

}  // namespace purgewell
