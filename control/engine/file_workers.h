// The file workers of a walk: up to N files of a folder tree shredded at once.
// The walk reads the folders and hands each file over; a worker shreds it with
// an engine of its own (the file's own steps in their own order, exactly as one
// file alone), reporting through the walk. The disk answers write-through
// requests of several files in parallel, which one file at a time leaves idle.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/shred_engine.h"
#include "engine/thread_annotations.h"
#include "platform/platform.h"

namespace purgewell {

struct FolderInFlight;

// A file handed over to the workers.
struct FileTask {
  EntryInfo info;
  int folder = -1;
  std::string name;
  std::string path;
  uint64_t mount = 0;
  FolderInFlight* share = nullptr;
};

// What the files of one open folder share while they are in flight: the locks
// that keep their scrambled names apart. The walk keeps it, and the folder
// open, until Wait says its files are all done.
struct FolderInFlight {
  ScrambleLocks names;
};

class FileWorkers {
 public:
  // Starts up to `count` workers for `walk`; fewer when the system gives fewer
  // threads (size() says how many; 0: the walk shreds its files itself).
  FileWorkers(CShredEngine& walk, uint32_t count);
  // Waits for every file handed over, then ends the workers.
  ~FileWorkers();
  FileWorkers(const FileWorkers&) = delete;
  FileWorkers& operator=(const FileWorkers&) = delete;

  size_t size() const { return threads_.size(); }

  static constexpr size_t kWaitingPerWorker = 128;

  // Hands the entry `name` of the open folder `folder` (shared state `share`)
  // over to a worker; waits while kWaitingPerWorker files per worker wait, so
  // memory stays flat however large the tree. After a cancel a waiting file is
  // dropped unseen: nothing further starts.
  void Submit(const EntryInfo& info, int folder, std::string name, std::string path, uint64_t mount,
              FolderInFlight& share) PW_EXCLUDES(mutex_);
  // Returns when every file of `share` handed over so far is done.
  void Wait(const FolderInFlight& share) PW_EXCLUDES(mutex_);
  // Returns when no file is in flight or waiting.
  void WaitIdle() PW_EXCLUDES(mutex_);

 private:
  // The files of one folder in the workers' hands.
  struct Queue {
    size_t pending = 0;  // handed over and not yet done
    size_t active = 0;   // being shredded now
    std::deque<FileTask> waiting;
  };

  void Work(CShredEngine& engine) PW_EXCLUDES(mutex_);
  // The next file to shred, taken from its folder's queue.
  FileTask TakeNext() PW_REQUIRES(mutex_);

  CShredEngine& walk_;
  Mutex mutex_;
  std::condition_variable_any work_;  // a file waits, or the workers stop
  std::condition_variable_any room_;  // a worker took a waiting file
  std::condition_variable_any done_;  // a file is done
  std::unordered_map<const FolderInFlight*, Queue> queues_ PW_GUARDED_BY(mutex_);
  // Folders with files waiting, oldest first. A worker takes its next file
  // from the folder with the fewest files in flight, so the workers spread
  // over the folders the walk has reached: renames and deletions of one
  // folder take turns in the kernel, those of different folders do not.
  std::vector<const FolderInFlight*> folders_ PW_GUARDED_BY(mutex_);
  size_t waiting_ PW_GUARDED_BY(mutex_) = 0;     // files waiting for a worker
  size_t unfinished_ PW_GUARDED_BY(mutex_) = 0;  // handed over and not yet done
  bool stopping_ PW_GUARDED_BY(mutex_) = false;
  // Written by the constructor only, before any file is handed over.
  std::vector<std::unique_ptr<CShredEngine>> engines_;
  std::vector<std::thread> threads_;
};

}  // namespace purgewell
