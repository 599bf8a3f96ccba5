// The host's thread as the control reaches it on Windows: a hidden window of
// class CEventSink, made on the thread that creates the control. The worker's
// notifications arrive there as posted window messages and become events when
// the thread dispatches its messages: in the synchronous wait's pump, or in
// the host's own message loop (asynchronous mode).
#pragma once

#include "platform/windows/win32.h"
// win32.h first.
#include <functional>

#include "purgewell/host_executor.h"

namespace purgewell {

class SinkWindow final : public HostExecutor {
 public:
  // On the host's thread. Without a window (no window station, as for a
  // service, or no display driver) handle() is null and no control is made
  // over it: a worker would wait for ever for its sent notifications.
  SinkWindow();
  ~SinkWindow() override;
  SinkWindow(const SinkWindow&) = delete;
  SinkWindow& operator=(const SinkWindow&) = delete;

  // Any thread: posts `task` to the window; never runs it inline.
  void Post(std::function<void()> task) override;
  // Host's thread: dispatches every message pending for the thread, removing
  // each; a quit message ends the pump and is consumed.
  void Pump() override;

  HWND handle() const { return window_; }

  // The message that carries a task (its first parameter owns the task).
  static constexpr UINT kTaskMessage = WM_USER + 1;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second);

  HWND window_ = nullptr;
};

}  // namespace purgewell
