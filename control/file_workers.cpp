/*
 * Worker threads, each with its own engine made from the walk's, take the files the walk submits
 * and shred them. One mutex guards every counter and queue, and each change wakes all waiters on
 * one condition variable: Submit blocks while the queue is full, and Wait and WaitIdle block until
 * one folder's count or the total reaches zero.
 */
#include "file_workers.h"

#include <algorithm>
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
      // Dropping the engine just made keeps engines_ and threads_ the same size.
      engines_.pop_back();
      break;  // as many as the system gives; none: the walk does the work
    }
  }
}

FileWorkers::~FileWorkers() {
  // Work returns only once nothing waits, so setting stopping_ after this leaves no file behind.
  WaitIdle();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void FileWorkers::Submit(const EntryInfo& info, int folder, std::string name, std::string path,
                         uint64_t mount, FolderInFlight& share) {
  std::unique_lock lock(mutex_);
  // With 4 workers the walk blocks while 512 files wait; with no workers the limit is 0 and this
  // wait never ends.
  changed_.wait(lock, [&] { return waiting_ < kWaitingPerWorker * threads_.size(); });
  share.waiting.push_back({info, folder, std::move(name), std::move(path), mount, &share});
  if (!share.listed) {
    folders_.push_back(&share);
    share.listed = true;
  }
  ++share.pending;
  ++waiting_;
  ++unfinished_;
  lock.unlock();
  changed_.notify_all();
}

void FileWorkers::Wait(FolderInFlight& share) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return share.pending == 0; });
}

void FileWorkers::WaitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return unfinished_ == 0; });
}

void FileWorkers::Work(CShredEngine& engine) {
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0 || stopping_; });
    if (waiting_ == 0) return;
    // Among folders with equal active counts, the first listed (the oldest) wins.
    auto least = std::min_element(
        folders_.begin(), folders_.end(),
        [](FolderInFlight* a, FolderInFlight* b) { return a->active < b->active; });
    FolderInFlight& share = **least;
    FileTask task = std::move(share.waiting.front());
    share.waiting.pop_front();
    if (share.waiting.empty()) {
      share.listed = false;
      folders_.erase(least);
    }
    --waiting_;
    ++share.active;
    lock.unlock();
    changed_.notify_all();  // room for the walk's next file

    // A skipped task is still counted down below, so Wait and WaitIdle still return after a
    // cancel.
    if (!walk_.Cancelled()) {
      engine.ShredFoundFile(task.info, task.folder, task.name, task.path, task.mount, share.names);
    }

    lock.lock();
    --share.active;
    --share.pending;
    --unfinished_;
    lock.unlock();
    changed_.notify_all();
  }
}

}  // namespace purgewell
