#include "engine/file_workers.h"

#include <system_error>
#include <utility>

namespace purgewell {

FileWorkers::FileWorkers(CShredEngine& walk, uint32_t count) : walk_(walk) {
  // Room for all first: a thread once started is never dropped by a failed append.
  engines_.reserve(count);
  threads_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The engine is kept before its thread starts, so it outlives the thread.
    engines_.push_back(std::make_unique<CShredEngine>(walk));
    try {
      threads_.emplace_back([this, e = engines_.back().get()] { Work(*e); });
    } catch (const std::system_error&) {
      engines_.pop_back();
      break;  // as many as the system gives; none: the walk does the work
    }
  }
}

FileWorkers::~FileWorkers() {
  // The end is explicit: every file done, then the workers told and joined,
  // before any member goes.
  WaitIdle();
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void FileWorkers::Submit(const EntryInfo& info, int folder, std::string name, std::string path,
                         uint64_t mount, FolderInFlight& share) {
  {
    MutexLock lock(mutex_);
    while (waiting_ >= kWaitingPerWorker * threads_.size()) room_.wait(lock);
    Queue& queue = queues_[&share];
    if (queue.waiting.empty()) folders_.push_back(&share);
    queue.waiting.push_back({info, folder, std::move(name), std::move(path), mount, &share});
    ++queue.pending;
    ++waiting_;
    ++unfinished_;
  }
  work_.notify_one();
}

void FileWorkers::Wait(const FolderInFlight& share) {
  MutexLock lock(mutex_);
  for (;;) {
    const auto found = queues_.find(&share);
    if (found == queues_.end()) return;
    if (found->second.pending == 0) {
      queues_.erase(found);  // nothing of it waits, and no worker holds it
      return;
    }
    done_.wait(lock);
  }
}

void FileWorkers::WaitIdle() {
  MutexLock lock(mutex_);
  while (unfinished_ != 0) done_.wait(lock);
}

FileTask FileWorkers::TakeNext() {
  size_t least = 0;
  for (size_t i = 1; i < folders_.size(); ++i) {
    if (queues_.at(folders_[i]).active < queues_.at(folders_[least]).active) least = i;
  }
  Queue& queue = queues_.at(folders_[least]);
  FileTask task = std::move(queue.waiting.front());
  queue.waiting.pop_front();
  if (queue.waiting.empty()) folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(least));
  --waiting_;
  ++queue.active;
  return task;
}

void FileWorkers::Work(CShredEngine& engine) {
  for (;;) {
    FileTask task;
    {
      MutexLock lock(mutex_);
      while (waiting_ == 0 && !stopping_) work_.wait(lock);
      if (waiting_ == 0) return;
      task = TakeNext();
    }
    room_.notify_all();  // room for the walk's next file

    if (!walk_.Cancelled()) {
      engine.ShredFoundFile(task.info, task.folder, task.name, task.path, task.mount,
                            task.share->names);
    }

    {
      MutexLock lock(mutex_);
      Queue& queue = queues_.at(task.share);
      --queue.active;
      --queue.pending;
      --unfinished_;
    }
    done_.notify_all();
  }
}

}  // namespace purgewell
