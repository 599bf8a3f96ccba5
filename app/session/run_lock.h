// A run is a state: while Wipe Now, a free-space wipe or a QuickWipe Bin drop
// is going, the run walks what it was given and nothing may change it. The job
// refuses every change, the main window's commands wait, and paths handed over
// by a second copy wait until the run has ended. One lock for the process,
// taken by each run for as long as it goes; on the user-interface thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace corvane {

// Preview changes nothing, but the rows it walks must not change meanwhile.
enum class RunKind { None, WipeNow, FreeSpace, BinDrop, Preview };

class RunLock {
 public:
  // Held while it lives; the lock is free again when the last hold ends.
  class Hold {
   public:
    Hold() = default;
    ~Hold() { Release(); }
    Hold(Hold&& other) noexcept : lock_(other.lock_) { other.lock_ = nullptr; }
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The window the user is brought to while the run goes (its progress window).
    void SetFront(QWidget* window);
    void Release();

   private:
    friend class RunLock;
    explicit Hold(RunLock* lock) : lock_(lock) {}
    RunLock* lock_ = nullptr;
  };

  [[nodiscard]] Hold Take(RunKind kind, QWidget* front = nullptr);
  bool held() const { return holds_ > 0; }
  bool held(RunKind kind) const { return holds_ > 0 && kind_ == kind; }
  RunKind kind() const { return kind_; }
  // The running run's window, or null.
  QWidget* front() const { return front_; }
  // Runs `listener` each time the lock becomes free.
  void OnReleased(std::function<void()> listener);

 private:
  void Drop();

  int holds_ = 0;
  RunKind kind_ = RunKind::None;
  QPointer<QWidget> front_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace corvane
