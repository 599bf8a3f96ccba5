// Carries the worker's notifications to the host's thread, where they become
// events. One sink serves one operation: made on the host's thread when the
// operation starts, closed by the worker when it ends.
//
// Delivery rules: a notification other than file progress is sent: the worker
// waits until the host's thread has raised the event and its handler returned.
// File progress is posted (queued, the worker goes on), except that after 26
// posted ones in the process the next one is sent and the count starts again.
// When the host's thread drains, sent notifications go before posted ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/notification.h"
#include "engine/thread_annotations.h"
#include "purgewell/host_executor.h"
#include "purgewell/purgewell_export.h"

namespace purgewell {

// Counts the progress notifications posted since the last one that was sent,
// and says which one is sent next: the one after 26 posted. Every sink of the
// process shares Process(); a test gives its sinks a rhythm of their own.
class ProgressRhythm {
 public:
  static ProgressRhythm& Process();
  // Atomically: true (and the count starts again) when this one is to be sent,
  // else false and it counts as posted.
  bool TakeSendTurn();
  int32_t Posted() const { return posted_.load(); }

 private:
  std::atomic<int32_t> posted_{0};
};

class CEventSink final : public NotificationTarget,
                         public std::enable_shared_from_this<CEventSink> {
 public:
  using Deliver = std::function<void(const Notification&)>;

  // Host's thread. `deliver` runs on the host's thread for each notification;
  // `wake` runs on the worker whenever a sent notification starts waiting, so a
  // host that is waiting for the operation can pump at once.
  static std::shared_ptr<CEventSink> Create(std::shared_ptr<HostExecutor> host, Deliver deliver,
                                            std::function<void()> wake,
                                            ProgressRhythm& rhythm = ProgressRhythm::Process());

  // Worker thread. Hands `n` to the host by the delivery rules; dropped when the
  // sink is closed. Returns once a sent notification is handled or the sink closes.
  void Raise(Notification n) override;

  // Any thread. From now on nothing is delivered: queued notifications are
  // discarded and a worker waiting on a sent one goes on. Idempotent.
  void Close();
  bool IsOpen() const;

  // Host's thread. Raises the queued notifications, sent ones first.
  void Drain();

  // Notifications queued and not yet delivered (for hosts and tests that watch).
  size_t QueuedPosted() const;
  size_t QueuedSent() const;

 private:
  struct SentItem {
    Notification notification;
    bool handled = false;  // under the sink's mutex
    // Wakes only the worker that sent this one: several file workers may wait
    // on sent notifications at once.
    std::condition_variable_any done;
  };

  CEventSink(std::shared_ptr<HostExecutor> host, Deliver deliver, std::function<void()> wake,
             ProgressRhythm& rhythm);
  void Send(Notification n);
  // Marks a drain as scheduled; true when none was, and PostDrain is to follow
  // once the lock is released.
  bool MarkDrainScheduled() PW_REQUIRES(mutex_);
  void PostDrain() PW_EXCLUDES(mutex_);

  const std::shared_ptr<HostExecutor> host_;
  const Deliver deliver_;
  const std::function<void()> wake_;
  ProgressRhythm& rhythm_;

  mutable Mutex mutex_;
  bool closed_ PW_GUARDED_BY(mutex_) = false;
  // The sent one the host is raising now.
  std::shared_ptr<SentItem> delivering_ PW_GUARDED_BY(mutex_);
  bool drainScheduled_ PW_GUARDED_BY(mutex_) = false;
  std::deque<std::shared_ptr<SentItem>> sent_ PW_GUARDED_BY(mutex_);
  std::deque<Notification> posted_ PW_GUARDED_BY(mutex_);
};

}  // namespace purgewell
