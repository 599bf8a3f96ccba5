#include "window_focus.h"

#include <QApplication>
#include <QWidget>

#include "run_lock.h"
#include "window_finder.h"

namespace corvane {

QWidget* WindowInCharge(QWidget* main, const RunLock& runLock) {
  if (runLock.held()) return runLock.front();
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return main;
}

void BringForward(QWidget* window) {
  if (window->isMinimized()) {
    // On Wayland only a new mapping brings a minimized window back.
    if (IsWaylandSession()) window->hide();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  }
  if (!window->isVisible()) window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace corvane
