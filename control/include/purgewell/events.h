// The event interface _DPurgewellEvents: what a host implements to hear from the
// control. Every event arrives on the host's thread (the thread the control was
// made on); a handler may call the control again (read properties, cancel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "purgewell_export.h"
#include "variant.h"

namespace purgewell {

// The full figures behind an event's 32-bit counts: OnFileDeleteProgress's bytes
// processed and total, OnFreeSpaceWipeProgress's KB cleared and total KB.
struct FullFigures {
  uint64_t first = 0;
  uint64_t second = 0;
};

// What became of one entry an operation shredded (a file, or a link, FIFO,
// socket or device node, whose entry alone goes), told once per entry right
// after its OnFileDeleted. Counts of what was destroyed come from these, never
// from the texts of errors.
struct FileOutcome {
  enum class Fate : int32_t {
    Destroyed = 0,   // overwritten (a regular file), renamed and deleted; other entries removed
    Deleted = 1,     // deleted, but `error` says why earlier copies of its data may remain
    KeptWhole = 2,   // left as it was: `error` says why
    KeptPartly = 3,  // overwritten in part or in whole and kept under its name: `error` says why
  };
  std::string path;
  Fate fate = Fate::Destroyed;
  int32_t error = 0;   // the first error the entry met, or 0
  std::string reason;  // that error's description
  uint64_t bytes = 0;  // a regular file's length when it was found
};

// What became of one folder of a tree, told right after its OnDirectoryDeleted
// (which comes whether or not the folder could go).
struct FolderOutcome {
  std::string path;
  bool removed = false;
  int32_t error = 0;  // why it was kept (0 when removed)
};

// How events arrive: always on the host's thread, through its executor, never
// on the worker. Every event but file progress is handed over and waited for
// (the worker goes on once the handler returns), so those arrive in the order
// they happened. File progress is queued instead, the worker going on at once
// (every 27th report of the process is waited for, so the queue stays short).
// So, for a host:
// - a waited-for event (OnFileDeleted, OnError, ...) can arrive before
//   progress reports queued earlier, so progress for a file may come after its
//   OnFileDeleted;
// - progress reports still queued when the operation ends are dropped with it,
//   so a file's last report (or all of them) may never arrive; a host that
//   shows progress takes OnFileDeleted and FileOutcome as the end of a file;
// - the same holds for hosts of the dispatch interface.
class PURGEWELL_API PurgewellEvents {
 public:
  virtual ~PurgewellEvents();
  // One event, by its identifier, with its arguments in declaration order.
  virtual void Invoke(int32_t eventId, const std::vector<Variant>& args) = 0;
  // The same event with the full figures behind its counts (zero for events
  // without counts); what the control calls. Hosts that want only the 32-bit
  // arguments of the dispatch interface override Invoke alone.
  virtual void InvokeFull(int32_t eventId, const std::vector<Variant>& args,
                          const FullFigures& figures);
  // What became of the entry whose OnFileDeleted came just before, on the same
  // thread. Hosts of the dispatch interface never hear it.
  virtual void OnFileOutcome(const FileOutcome& /*outcome*/) {}
  // What became of the folder whose OnDirectoryDeleted came just before.
  virtual void OnFolderOutcome(const FolderOutcome& /*outcome*/) {}
};

// Decodes Invoke into one virtual call per event; override the ones you need.
class PURGEWELL_API PurgewellEventHandler : public PurgewellEvents {
 public:
  void Invoke(int32_t eventId, const std::vector<Variant>& args) override;
  void InvokeFull(int32_t eventId, const std::vector<Variant>& args,
                  const FullFigures& figures) override;

  // The progress events with their full figures; by default they call the
  // 32-bit handlers below with the low 32 bits.
  virtual void OnFileDeleteProgressFull(uint64_t bytesProcessed, uint64_t totalFileSize,
                                        int32_t lCurrentPassNumber, const std::string& sFileName);
  virtual void OnFreeSpaceWipeProgressFull(const std::string& sDrive, int32_t lPercentage,
                                           uint64_t kbCleared, uint64_t totalFreeSpaceKB);

  virtual void OnFileDeleteProgress(int32_t /*lBytesProcessed*/, int32_t /*lTotalFileSize*/,
                                    int32_t /*lCurrentPassNumber*/,
                                    const std::string& /*sFileName*/) {}
  virtual void OnError(int32_t /*lErrorCode*/, const std::string& /*sErrorDescription*/) {}
  virtual void OnFileDeleted(const std::string& /*sFileName*/) {}
  virtual void OnDirectoryDeleted(const std::string& /*sDirectoryName*/) {}
  virtual void OnFreeSpaceWipeProgress(const std::string& /*sDrive*/, int32_t /*lPercentage*/,
                                       int32_t /*lKBCleared*/, int32_t /*lTotalFreeSpaceKB*/) {}
  virtual void OnCleanFreeSpace(const std::string& /*sDrive*/) {}
};

}  // namespace purgewell
