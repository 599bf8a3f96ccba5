// Fixtures shared by the control's tests: a temporary folder, a platform that
// records and fails calls, and an event log that remembers what arrived where.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contract/event_sink.h"
#include "engine/notification.h"
#include "engine/shred_engine.h"
#include "platform/platform.h"
#include "purgewell/events.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_ctrl.h"

namespace purgewell::testing {

// How long a test waits for what happens by itself (another thread, a child
// process, the window manager, the bus). A wait ends as soon as that has
// happened; the limit only keeps a broken build from hanging, and leaves a
// loaded machine under the sanitizers all the time it needs.
inline constexpr std::chrono::milliseconds kPatience{60000};

// Polls `done` until it holds or `limit` has passed; returns `done()`.
template <typename Pred>
bool WaitUntil(Pred done, std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Pumps `executor` on this thread until `done` holds or `limit` has passed.
template <typename Pred>
bool PumpUntil(PlainExecutor& executor, Pred done, std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    executor.WaitAndPump(std::chrono::milliseconds(10));
  }
  return done();
}

// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes. Destructive tests work only in here.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // the entry itself, links not followed
std::vector<std::string> ListNames(const std::string& folder);  // sorted

struct WriteCall {
  uint64_t offset;
  size_t length;
  int pattern;          // 0 zeros, 1 ones, 2 random, -1 other data
  int views = 1;        // the slices of a gathered request; 1 for a plain write
  bool direct = false;  // made while the descriptor bypassed the page cache
  // The same request, whichever way it passed (tests of `direct` look at it).
  bool operator==(const WriteCall& o) const {
    return offset == o.offset && length == o.length && pattern == o.pattern && views == o.views;
  }
};

// Which pattern buffer `data` points into (0 zeros, 1 ones, 2 random), or -1.
int PatternOf(const void* data);
// Replays `writes` over a file of `size` bytes: per byte, the patterns in the
// order zeros, ones, random, pass after pass, every one of every pass. Returns
// what is wrong, or "".
std::string CheckPatternInvariant(const std::vector<WriteCall>& writes, uint64_t size,
                                  uint32_t passes);

// Records every call and can make chosen calls fail. Also a manual clock: TickMs
// returns `clock`, which advances by `clockStep` at every call.
class RecordingPlatform final : public PlatformWrapper {
 public:
  RecordingPlatform() : PlatformWrapper(MakeSystemPlatform()) {}

  Result<EntryInfo> Lookup(int folder, const std::string& name) override;
  Result<OpenFile> OpenForOverwrite(int folder, const std::string& name) override;
  Result<size_t> WriteAt(int fd, const void* data, size_t length, uint64_t offset) override;
  Result<size_t> WriteGatherAt(int fd, const WriteSlice* slices, size_t count,
                               uint64_t offset) override;
  int Close(int fd) override;
  int SetUnbuffered(int fd, bool on) override;
  int RenameNoReplace(int folder, const std::string& from, const std::string& to) override;
  int Unlink(int folder, const std::string& name) override;
  uint64_t TickMs() override;
  Result<std::vector<std::string>> ReadFolder(int fd) override;
  int RemoveFolder(int folder, const std::string& name) override;
  Result<FreeSpaceInfo> FreeSpace(const std::string& path) override;
  Result<int> CreateFillFile(const std::string& folder, const std::string& name,
                             bool unbuffered) override;
  Result<int> OpenAnchor(const std::string& path) override;
  Result<StorageInfo> Storage(int fd) override;
  Result<ClusterMap> MapClusters(int folder, const std::string& name) override;

  std::vector<WriteCall> writes() const;
  // "lookup p", "open p", "close", "rename a -> b", "unlink p", "list p", "rmdir p",
  // "create p", with whole paths (names in open folders are resolved to them)
  std::vector<std::string> calls() const;
  bool Called(const std::string& prefix) const;  // any call starting with `prefix`
  std::vector<std::string> renames() const;      // targets of successful renames

  // Fault injection: the call fails with `error` instead of reaching the system.
  std::atomic<int> failWriteNumber{0};  // 1-based index of the write that fails
  std::atomic<int> failWriteError{EIO};
  std::atomic<int> failUnlinkError{0};
  std::atomic<int> failRenameError{0};
  std::atomic<int> failCloseError{0};
  // SetUnbuffered refuses with this; and writes made unbuffered fail with
  // EINVAL (a device that wants another alignment) when set.
  std::atomic<int> failUnbufferedError{0};
  std::atomic<bool> rejectUnbufferedWrites{false};
  // Before the write with this 1-based index, calls this (from the worker).
  std::atomic<int> hookWriteNumber{0};
  std::function<void()> hook;
  // Before every write, with its length (the engine's thread).
  std::function<void(size_t length)> beforeEachWrite;

  std::atomic<uint64_t> clock{1000000};
  std::atomic<uint64_t> clockStep{0};
  std::atomic<bool> forwardOpen{true};
  // Runs (on the calling thread) after a call is recorded and before it reaches
  // the system: a test changes the file system at a chosen step this way.
  std::function<void(const std::string& call)> beforeCall;
  std::atomic<bool> throwOnLookup{false};  // false: record only "open" calls (FIFO safety)
  // This many of the next threads asked for are refused (EAGAIN), as by a
  // system out of threads.
  std::atomic<int> refuseThreads{0};
  std::thread StartThread(std::function<void()> body) override;

  // A pretend file system for free-space runs: FreeSpace answers `freeSpace` when
  // set, and writes to fill files fail with ENOSPC once the fill files would
  // hold more than `capacity` bytes.
  std::optional<FreeSpaceInfo> freeSpace;
  // Storage answers this when set (a pretend file system for the opened files).
  std::optional<StorageInfo> storage;
  // MapClusters answers this when set (a pretend volume for those files).
  std::function<Result<ClusterMap>(int folder, const std::string& name)> clusterMap;
  std::optional<uint64_t> capacity;
  uint64_t FillBytes() const;  // what the fill files hold now

 private:
  void Record(const std::string& call);
  // The shared steps of both writes: counting, the hook, injected failures and
  // the pretend capacity, then the record. Returns 0 or the error to fail with.
  int BeforeWrite(int fd, uint64_t offset, size_t length, int pattern, int views);

  mutable std::mutex mutex_;
  std::vector<WriteCall> writes_;
  std::vector<std::string> calls_;
  std::vector<std::string> renames_;
  int write_count_ = 0;
  std::map<int, uint64_t> fill_sizes_;  // fill file descriptor -> its length
  std::set<int> unbuffered_;            // descriptors writing past the page cache
};

// The path `name` of `folder` stands for: a folder descriptor's path (from
// /proc/self/fd) joined with `name`, or `name` itself for kCurrentFolder.
std::string PathOf(int folder, const std::string& name);

// Whether the tests run under Wine (its ntdll names its version); false on Linux.
bool UnderWine();

// Runs `body` as an unprivileged user in a child process when we are root (root
// ignores permission bits); returns the child's exit code, or body's result.
int AsUnprivilegedUser(const std::function<int()>& body);

struct Event {
  std::string name;  // OnError, OnFileDeleteProgress, ...
  std::vector<Variant> args;
  std::thread::id thread;
};

// Records every event; optional callbacks run inside the handler.
class EventLog final : public PurgewellEvents {
 public:
  void Invoke(int32_t eventId, const std::vector<Variant>& args) override;
  void OnFileOutcome(const FileOutcome& outcome) override { outcomes.push_back(outcome); }
  void OnFolderOutcome(const FolderOutcome& outcome) override { folderOutcomes.push_back(outcome); }

  std::vector<Event> events;
  std::vector<FileOutcome> outcomes;
  std::vector<FolderOutcome> folderOutcomes;
  std::function<void(const Event&)> onEvent;

  std::vector<std::string> Names() const;
  // Short forms: "Progress 1/0 p3", "Error 2", "FileDeleted <path>".
  std::vector<std::string> Summary() const;
  size_t Count(const std::string& name) const;
};

// Short form of an event for comparisons: "Progress 1/0 p3", "Error 2",
// "FileDeleted <path>", "DirectoryDeleted <path>", or the event's name.
std::string Describe(const std::string& name, const std::vector<Variant>& args);
// The event a notification becomes.
Event ToEvent(const Notification& n);

// Takes the engine's notifications directly, on the engine's thread, in the order
// they are raised (no host, no reordering by the delivery rules).
class RecordingTarget final : public NotificationTarget {
 public:
  void Raise(Notification n) override;
  std::vector<Event> events;
  std::vector<Notification> raw;  // as raised, full figures included
  std::function<void(const Event&)> onRaise;
  std::vector<std::string> Summary() const;
};

// The engine run on the test's own thread, with a recording platform and a
// recording target: exact calls and notifications, no host in between.
struct EngineRig {
  EngineRig();
  std::shared_ptr<RecordingPlatform> platform;
  std::shared_ptr<RecordingTarget> target;
  CShredEngine engine;

  std::vector<std::string> Events() const { return target->Summary(); }
  // The summaries without file progress.
  std::vector<std::string> Outcomes() const;
  bool Succeeded() const { return engine.State().ErrorNumber() == 0; }
};

// A host: a plain executor on this thread, a control on it, and an advised log.
struct Host {
  explicit Host(std::shared_ptr<Platform> platform = MakeSystemPlatform());
  ~Host();
  std::shared_ptr<PlainExecutor> executor = std::make_shared<PlainExecutor>();
  std::unique_ptr<CPurgewellCtrl> control;
  EventLog log;
  // Pumps until the control is idle (asynchronous operations).
  void RunUntilIdle();
};

}  // namespace purgewell::testing
