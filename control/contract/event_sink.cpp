/*
 * Implements the sink's two queues and the process-wide progress counter. Raise sends every
 * non-progress notification and asks the shared rhythm whether a progress one is sent or posted.
 * Send queues an item and blocks the worker on that item until Drain has delivered it or Close
 * runs. A drain is posted to the host executor at most once until it starts, and it takes sent
 * items before posted ones; Close empties both queues and wakes the workers waiting on them.
 */
#include "contract/event_sink.h"

namespace purgewell {

NotificationTarget::~NotificationTarget() = default;

ProgressRhythm& ProgressRhythm::Process() {
  // A function-local static, so every sink that takes the default shares one counter, made on
  // first use.
  static ProgressRhythm shared;
  return shared;
}

bool ProgressRhythm::TakeSendTurn() {
  constexpr int32_t kPostedBeforeSend = 25;
  int32_t count = posted_.load();
  for (;;) {
    // Counting from 0, calls that see 0 through 25 post and store count+1; the 27th call sees 26,
    // which is over 25, so it stores 0 and sends. A failed exchange reloads count, and the loop
    // also absorbs spurious failures of the weak form.
    const bool send = count > kPostedBeforeSend;
    if (posted_.compare_exchange_weak(count, send ? 0 : count + 1)) return send;
  }
}

CEventSink::CEventSink(std::shared_ptr<HostExecutor> host, Deliver deliver,
                       std::function<void()> wake, ProgressRhythm& rhythm)
    : host_(std::move(host)),
      deliver_(std::move(deliver)),
      wake_(std::move(wake)),
      rhythm_(rhythm) {}

std::shared_ptr<CEventSink> CEventSink::Create(std::shared_ptr<HostExecutor> host, Deliver deliver,
                                               std::function<void()> wake, ProgressRhythm& rhythm) {
  // The constructor is private, so make_shared cannot reach it; owning the sink through shared_ptr
  // is what lets PostDrain take weak_from_this.
  return std::shared_ptr<CEventSink>(
      new CEventSink(std::move(host), std::move(deliver), std::move(wake), rhythm));
}

bool CEventSink::MarkDrainScheduled() {
  const bool post = !drainScheduled_;
  drainScheduled_ = true;
  return post;
}

void CEventSink::PostDrain() {
  // The posted task holds only a weak pointer, so a queued drain does not keep the sink alive and
  // does nothing if the sink is gone when the host runs it.
  host_->Post([weak = weak_from_this()] {
    if (auto sink = weak.lock()) sink->Drain();
  });
}

void CEventSink::Raise(Notification n) {
  if (n.kind != Notification::Kind::Progress) {
    Send(std::move(n));
    return;
  }
  {
    MutexLock lock(mutex_);
    // Checked before TakeSendTurn, so a notification that would be dropped does not move the
    // shared count.
    if (closed_) return;  // a dropped notification does not count
  }
  if (rhythm_.TakeSendTurn()) {
    Send(std::move(n));
    return;
  }
  bool post = false;
  {
    MutexLock lock(mutex_);
    // Close may have run since the first check.
    if (closed_) return;
    posted_.push_back(std::move(n));
    post = MarkDrainScheduled();
  }
  if (post) PostDrain();
}

void CEventSink::Send(Notification n) {
  // Shared, so the condition variable the worker waits on outlives the item's removal from sent_
  // by Drain or Close.
  auto item = std::make_shared<SentItem>();
  item->notification = std::move(n);
  bool post = false;
  {
    MutexLock lock(mutex_);
    if (closed_) return;
    sent_.push_back(item);
    post = MarkDrainScheduled();
  }
  if (post) PostDrain();
  // Called after queueing, so a host blocked waiting for the operation can pump at once and run
  // the drain.
  if (wake_) wake_();
  // The predicate is read under mutex_, and Close sets closed_ under it before notifying, so a
  // wake cannot slip in between the check and the wait.
  MutexLock lock(mutex_);
  while (!item->handled && !closed_) item->done.wait(lock);
}

void CEventSink::Close() {
  std::deque<std::shared_ptr<SentItem>> sent;
  std::deque<Notification> posted;
  std::shared_ptr<SentItem> delivering;
  {
    MutexLock lock(mutex_);
    closed_ = true;
    sent.swap(sent_);
    posted.swap(posted_);
    // The item being delivered is no longer in sent_, so it is woken separately; its worker goes
    // on while the host may still be inside the handler.
    delivering = delivering_;
  }
  for (const auto& item : sent) item->done.notify_all();
  if (delivering) delivering->done.notify_all();
}

bool CEventSink::IsOpen() const {
  MutexLock lock(mutex_);
  return !closed_;
}

void CEventSink::Drain() {
  {
    MutexLock lock(mutex_);
    // Cleared before the loop, so a notification queued after the loop's last empty check posts a
    // new drain instead of waiting unseen.
    drainScheduled_ = false;
  }
  for (;;) {
    std::shared_ptr<SentItem> sent;
    Notification posted;
    {
      MutexLock lock(mutex_);
      if (closed_) return;
      if (!sent_.empty()) {
        sent = std::move(sent_.front());
        sent_.pop_front();
        // Recorded so Close can wake this item's worker while deliver_ runs.
        delivering_ = sent;
      } else if (!posted_.empty()) {
        posted = std::move(posted_.front());
        posted_.pop_front();
      } else {
        return;
      }
    }
    // Called without the lock, so a handler may call back into the control or close the sink.
    deliver_(sent ? sent->notification : posted);
    if (sent) {
      {
        MutexLock lock(mutex_);
        sent->handled = true;
        delivering_.reset();
      }
      sent->done.notify_all();
    }
  }
}

size_t CEventSink::QueuedPosted() const {
  MutexLock lock(mutex_);
  return posted_.size();
}

size_t CEventSink::QueuedSent() const {
  MutexLock lock(mutex_);
  return sent_.size();
}

}  // namespace purgewell
