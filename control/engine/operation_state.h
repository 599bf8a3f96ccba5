// One operation as its engine and the file workers of its walk share it: the
// request to cancel, the error it ends with, and where its notifications go.
// The walk's engine owns it; each worker's engine holds it by reference, so a
// worker's error is the operation's and a cancel reaches every worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/notification.h"
#include "engine/thread_annotations.h"

namespace purgewell {

class OperationState {
 public:
  // Any thread: the host asks the operation to stop.
  void Cancel() { cancel_.store(true); }
  // Host's thread, before an operation starts: a cancel asked for earlier
  // belonged to no operation.
  void ClearCancel() { cancel_.store(false); }
  bool Cancelled() const { return cancel_.load(); }

  // The engines, on the worker and its file workers: the last error reported
  // is the one the operation ends with.
  void SetError(int32_t code, std::string text) PW_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    error_ = code;
    text_ = std::move(text);
  }
  void ClearError() PW_EXCLUDES(mutex_) { SetError(0, {}); }
  int32_t ErrorNumber() const PW_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    return error_;
  }
  std::string ErrorText() const PW_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    return text_;
  }

  // Host's thread, while no worker runs: where notifications go (null: they
  // are dropped).
  void SetTarget(std::shared_ptr<NotificationTarget> target) { target_ = std::move(target); }
  void Raise(Notification n) const {
    if (target_) target_->Raise(std::move(n));
  }

 private:
  std::atomic<bool> cancel_{false};
  mutable Mutex mutex_;
  int32_t error_ PW_GUARDED_BY(mutex_) = 0;
  std::string text_ PW_GUARDED_BY(mutex_);
  std::shared_ptr<NotificationTarget> target_;
};

}  // namespace purgewell
