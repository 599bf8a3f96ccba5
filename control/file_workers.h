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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform.h"
#include "shred_engine.h"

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
// that keep their scrambled names apart and the count of those not yet done. The
// walk keeps it, and the folder open, until Wait says they are all done.
struct FolderInFlight {
  ScrambleLocks names;
  // Guarded by the workers' mutex.
  size_t pending = 0;  // handed over and not yet done
  size_t active = 0;   // being shredded now
  std::deque<FileTask> waiting;
  bool listed = false;  // in the workers' list of folders with waiting files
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
              FolderInFlight& share);
  // Returns when every file of `share` handed over so far is done.
  void Wait(FolderInFlight& share);
  // Returns when no file is in flight or waiting.
  void WaitIdle();

 private:
  void Work(CShredEngine& engine);

  CShredEngine& walk_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Folders with files waiting, oldest first. A worker takes its next file
  // from the folder with the fewest files in flight, so the workers spread
  // over the folders the walk has reached: renames and deletions of one
  // folder take turns in the kernel, those of different folders do not.
  std::vector<FolderInFlight*> folders_;
  size_t waiting_ = 0;     // files waiting for a worker
  size_t unfinished_ = 0;  // handed over and not yet done
  bool stopping_ = false;
  std::vector<std::unique_ptr<CShredEngine>> engines_;
  std::vector<std::thread> threads_;
};

}  // namespace purgewell
