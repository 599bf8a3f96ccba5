// SIGINT, SIGTERM and SIGHUP as a cancellation of the running operation, for
// the command line programs. The signals are blocked in every thread (made
// before any other thread, so the control's workers inherit the mask) and taken
// on a thread of the watch's own with sigtimedwait.
#pragma once

#include <signal.h>

#include <atomic>
#include <thread>

#include "purgewell/purgewell_ctrl.h"

namespace purgewell::cli {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // With `input` (a descriptor), its end or a failed read counts as SIGINT:
  // the program that started this one under another user cannot signal it,
  // but it can close the pipe, and a program that went away closes it too.
  void Watch(CPurgewellCtrl& control, int input = -1);
  // Ends the watch; the control must outlive the call.
  void Stop();
  // The signal taken, or 0.
  int caught() const { return caught_.load(); }

 private:
  sigset_t set_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> caught_{0};
};

}  // namespace purgewell::cli
