// The inside of the Purgewell control (CPurgewellCtrl is its handle): the
// dispatch interface, the event connection and the frame every operation runs in
// (argument handling, worker thread, synchronous or asynchronous return,
// last-error bookkeeping). Not part of the library's interface.
//
// Lifetime: the core is shared. A method that waits and an event being
// delivered each hold it, so a host may destroy the control from inside an
// event handler: the handle's Shutdown stops all events at once, and the core
// ends (joining its worker) when the last holder lets go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "contract/event_sink.h"
#include "engine/shred_engine.h"
#include "engine/thread_annotations.h"
#include "platform/platform.h"
#include "purgewell/events.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_export.h"
#include "purgewell/variant.h"

namespace purgewell {

class ControlCore : public std::enable_shared_from_this<ControlCore> {
 public:
  ControlCore(std::shared_ptr<HostExecutor> host, std::shared_ptr<Platform> platform);
  ~ControlCore();
  ControlCore(const ControlCore&) = delete;
  ControlCore& operator=(const ControlCore&) = delete;

  // Host's thread: from now on no event is raised and no operation starts; a
  // running one is cancelled and its worker no longer waits for the host.
  void Shutdown();

  // Bytes the file system held back at the end of the last free-space wipe.
  uint64_t HeldBackBytes() const { return held_back_.load(); }
  // Taken by the next operation.
  void SetWritePlan(WritePlan plan) { plan_ = plan; }
  WritePlan GetWritePlan() const { return plan_; }
  void SetFinalZeroPass(bool on) { final_zero_ = on; }
  bool FinalZeroPass() const { return final_zero_; }
  void SetMakeWritable(bool on) { make_writable_ = on; }
  bool MakeWritable() const { return make_writable_; }
  void SetFilesInFlight(uint32_t count) { files_in_flight_ = count == 0 ? 1 : count; }
  uint32_t FilesInFlight() const { return files_in_flight_; }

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
  bool Asynchronous() const { return asynchronous_; }
  void SetAsynchronous(int16_t value);
  bool DeleteFile(const std::string& sFileName, int32_t lNumberOfPasses);
  bool ClearFreeSpace(const std::string& sDriveLetter, int32_t lNumberOfPasses);
  bool DeleteDirectory(const std::string& sDirectory, int32_t lNumberOfPasses);
  bool DeleteFiles(const std::string& sDirectory, const std::string& sSearchPattern,
                   int16_t bIncludeSubdirectories, int32_t lPasses);
  void CancelCurrentOperation();
  void AboutBox();

  // Whether an operation is running (its worker has not ended).
  bool IsBusy() const { return running_.load(); }
  // Whether a property was written since the control was made.
  bool IsModified() const { return modified_; }
  // The sink of the running operation, or null: hosts may close it to stop events.
  std::shared_ptr<CEventSink> CurrentSink() const;

 private:
  enum class Operation { DeleteFile, ClearFreeSpace, DeleteDirectory, DeleteFiles };

  struct ShredThreadParams {
    Operation operation;
    std::string argument;
    bool asynchronous;
    bool includeSubfolders;
    std::string pattern;
  };

  bool Start(Operation operation, std::string argument, int32_t passes, std::string pattern,
             bool include);
  // The engine set for the next operation, with a new sink for its events.
  void PrepareEngine(uint32_t passes);
  // Starts the worker thread; false (said as an error event) when the system
  // gives none.
  bool StartWorker(ShredThreadParams params);
  int16_t WorkerMain(const ShredThreadParams& params);
  void RunOperation(const ShredThreadParams& params);
  void WaitForWorker();
  void Fire(int32_t eventId, std::vector<Variant> args, FullFigures figures = {});
  // Calls `call` for each sink, skipping those unadvised by an earlier call.
  void ForEachAdvised(const std::function<void(PurgewellEvents&)>& call);
  void Deliver(const Notification& n);
  void PublishLastError(int32_t number, std::string text);

  const std::shared_ptr<HostExecutor> host_;
  const std::shared_ptr<Platform> platform_;  // the engine's, which also starts the worker
  CShredEngine engine_;
  bool asynchronous_ = false;
  bool modified_ = false;

  // The last error pair, read by any thread and written when a worker ends.
  mutable Mutex last_error_mutex_;
  int32_t last_error_number_ PW_GUARDED_BY(last_error_mutex_) = 0;
  std::string last_error_text_ PW_GUARDED_BY(last_error_mutex_);

  // The running operation's sink; the engine's operation notifies it too.
  mutable Mutex sink_mutex_;
  std::shared_ptr<CEventSink> sink_ PW_GUARDED_BY(sink_mutex_);

  std::thread worker_;
  std::atomic<bool> running_{false};
  int16_t result_ = 0;  // the synchronous worker's result, read after join

  // Wakes the synchronous wait when the worker ends or sends a notification.
  Mutex wait_mutex_;
  std::condition_variable_any wait_cv_;
  bool wake_ PW_GUARDED_BY(wait_mutex_) = false;

  std::vector<std::pair<uint32_t, PurgewellEvents*>> sinks_;
  uint32_t next_cookie_ = 1;
  bool destroying_ = false;
  std::atomic<uint64_t> held_back_{0};
  WritePlan plan_ = WritePlan::SmallRegions;          // the host's thread only
  bool final_zero_ = false;                           // the host's thread only
  bool make_writable_ = false;                        // the host's thread only
  uint32_t files_in_flight_ = kDefaultFilesInFlight;  // the host's thread only
};

}  // namespace purgewell
