/*
 * Counts holds. The first Take fixes the run's kind and front window, later ones only nest, and
 * the last release resets both and calls every listener.
 */
#include "run_lock.h"

namespace corvane {

RunLock::Hold& RunLock::Hold::operator=(Hold&& other) noexcept {
  // The current hold is released before the other is taken over, so the count drops for it.
  if (this != &other) {
    Release();
    lock_ = other.lock_;
    other.lock_ = nullptr;
  }
  return *this;
}

void RunLock::Hold::SetFront(QWidget* window) {
  if (lock_) lock_->front_ = window;
}

void RunLock::Hold::Release() {
  if (lock_ == nullptr) return;
  RunLock* lock = lock_;
  // The pointer is cleared before Drop, so a later Release or the destructor does nothing.
  lock_ = nullptr;
  lock->Drop();
}

RunLock::Hold RunLock::Take(RunKind kind, QWidget* front) {
  // A nested Take keeps the first run's kind: a Preview taken during WipeNow still reports
  // WipeNow.
  if (holds_++ == 0) {
    kind_ = kind;
    front_ = front;
  }
  return Hold(this);
}

void RunLock::OnReleased(std::function<void()> listener) {
  listeners_.push_back(std::move(listener));
}

void RunLock::Drop() {
  if (--holds_ > 0) return;
  kind_ = RunKind::None;
  front_ = nullptr;
  // A listener may register another; walk a copy.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

}  // namespace corvane
