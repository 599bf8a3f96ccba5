// The Purgewell control: the dispatch interface _DPurgewell and its event
// connection, for hosts in C++.
//
// Threads: make the control, call it and receive its events on one thread, the
// host's, whose executor is passed in; every member below says "Host's thread"
// unless it may be called from any thread. Each operation runs on a worker
// thread of its own; one operation runs at a time. The control must outlive
// nothing: its destructor cancels a running operation. It may be destroyed
// inside one of its own event handlers, also while one of its methods waits: no
// event follows, the waiting method returns FALSE, and the worker is joined
// when it has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "events.h"
#include "host_executor.h"
#include "purgewell_export.h"
#include "variant.h"
#include "write_plan.h"

namespace purgewell {

class ControlCore;
class Platform;  // the file-system layer (platform.h, not installed)

class PURGEWELL_API CPurgewellCtrl {
 public:
  // Host's thread (the one `host` runs tasks on). The control over the real
  // file system.
  explicit CPurgewellCtrl(std::shared_ptr<HostExecutor> host);
  // The same over another file-system layer (tests record calls or fail them).
  CPurgewellCtrl(std::shared_ptr<HostExecutor> host, std::shared_ptr<Platform> platform);
  ~CPurgewellCtrl();
  CPurgewellCtrl(const CPurgewellCtrl&) = delete;
  CPurgewellCtrl& operator=(const CPurgewellCtrl&) = delete;

  // Host's thread, all members below, unless they say otherwise.
  //
  // The dispatch layer: calls member `dispid` with `args` in declaration order.
  // Returns S_OK, DISP_E_MEMBERNOTFOUND for an unknown member or a kind it does not
  // have, CTL_E_SETNOTSUPPORTED for writing a read-only property (nothing changes),
  // DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH for unfit arguments.
  HRESULT Invoke(int32_t dispid, InvokeKind kind, const std::vector<Variant>& args,
                 Variant* result);

  // The event connection: every advised sink hears every event, in advise order.
  // The sink must stay alive until it is unadvised or the control is gone.
  uint32_t Advise(PurgewellEvents* sink);
  void Unadvise(uint32_t cookie);

  // Typed members (what Invoke calls).
  std::string Version() const;
  std::string LastErrorDescription() const;
  int32_t LastErrorNumber() const;
  // Both at once, from the same finished operation.
  std::pair<int32_t, std::string> LastError() const;
  bool Asynchronous() const;
  void SetAsynchronous(int16_t value);
  bool DeleteFile(const std::string& sFileName, int32_t lNumberOfPasses);
  bool ClearFreeSpace(const std::string& sDriveLetter, int32_t lNumberOfPasses);
  bool DeleteDirectory(const std::string& sDirectory, int32_t lNumberOfPasses);
  bool DeleteFiles(const std::string& sDirectory, const std::string& sSearchPattern,
                   int16_t bIncludeSubdirectories, int32_t lPasses);
  // Any thread (a signal watcher, another window's thread): asks the running
  // operation to stop; it ends with ECANCELED as soon as its worker sees it.
  void CancelCurrentOperation();
  void AboutBox();

  // Whether an operation is running (its worker has not ended).
  bool IsBusy() const;
  // Whether a property was written since the control was made.
  bool IsModified() const;
  // Stops the events of the running operation: none of them arrives from now on
  // (queued ones are dropped) and its worker no longer waits for the host.
  void CloseEvents();
  // Free space, in bytes, that the file system still held back from the last
  // free-space wipe when it had filled it (its reserves and, for an ordinary
  // user, the blocks kept for root): what no overwrite reached.
  uint64_t HeldBackBytes() const;
  // How the next operations write their patterns (default: 64 KiB regions in
  // 64 KiB requests, as for every host of the dispatch interface). Both plans write the same bytes
  // in the same order per region; Fast uses larger regions and requests.
  void SetWritePlan(WritePlan plan);
  WritePlan GetWritePlan() const;
  // Host's thread. Whether the next file operations end each region with one
  // more pattern of zeros after the passes (write-through, before the renames),
  // so a shredded file's last contents are zeros; default off. The C++
  // interface only: the dispatch interface has no such member.
  void SetFinalZeroPass(bool on);
  bool FinalZeroPass() const;
  // Host's thread. Whether the next file operations give a read-only file (and,
  // in DeleteDirectory, a read-only folder of the tree, the folder given too)
  // its owner's write permission when they reach it, so it is shredded rather
  // than kept; default off. Only entries that would then be shredded change,
  // one by one: a cancelled run leaves the ones it never reached as they were.
  // The C++ interface only.
  void SetMakeWritable(bool on);
  bool MakeWritable() const;
  // Host's thread. How many files a folder walk (DeleteDirectory, DeleteFiles)
  // shreds at once under the fast plan; default kDefaultFilesInFlight, 0 taken
  // as 1 (one file after the other). Each file keeps its own steps in their own
  // order and its events in order; a folder's OnDirectoryDeleted follows every
  // event of its contents. Files larger than one region of the plan are
  // shredded one at a time. The 64 KiB plan always takes one file at a time.
  void SetFilesInFlight(uint32_t count);
  uint32_t FilesInFlight() const;

 private:
  std::shared_ptr<ControlCore> core_;
};

}  // namespace purgewell
