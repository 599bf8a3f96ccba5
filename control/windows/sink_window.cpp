/*
 * Runs tasks from any thread on the thread that owns a hidden window. Post moves each task to the
 * heap and passes the pointer in a posted message, Procedure takes ownership of it and runs it,
 * and the destructor frees tasks still queued.
 */
#include "sink_window.h"

#include <memory>

#include "com_control.h"

namespace purgewell {
namespace {

constexpr const char* kClassName = "CEventSink";

bool RegisterSinkClass() {
  WNDCLASSEXA type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = ::DefWindowProcA;
  type.hInstance = ThisModuleHandle();
  type.lpszClassName = kClassName;
  // A class that is already registered, as by an earlier control in the process, counts as
  // success.
  return ::RegisterClassExA(&type) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

SinkWindow::SinkWindow() {
  if (!RegisterSinkClass()) return;
  // Top-level, never shown, 1 x 1 at (1, 1), no title, parent or menu.
  window_ = ::CreateWindowExA(0, kClassName, "", 0, 1, 1, 1, 1, nullptr, nullptr,
                              ThisModuleHandle(), nullptr);
  // The procedure is swapped in after creation, so messages sent during creation go to
  // DefWindowProcA.
  if (window_ != nullptr) {
    ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  }
}

SinkWindow::~SinkWindow() {
  if (window_ == nullptr) return;
  // Tasks still queued for the window are freed with it.
  MSG message;
  while (::PeekMessageA(&message, window_, kTaskMessage, kTaskMessage, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.wParam);
  }
  ::DestroyWindow(window_);
}

void SinkWindow::Post(std::function<void()> task) {
  if (window_ == nullptr) return;
  auto* held = new std::function<void()>(std::move(task));
  if (!::PostMessageA(window_, kTaskMessage, reinterpret_cast<WPARAM>(held), 0)) delete held;
}

void SinkWindow::Pump() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

LRESULT CALLBACK SinkWindow::Procedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == kTaskMessage) {
    // The unique_ptr frees the task after it runs, even if it throws.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(first));
    (*task)();
    return 1;
  }
  return ::DefWindowProcA(window, message, first, second);
}

}  // namespace purgewell
