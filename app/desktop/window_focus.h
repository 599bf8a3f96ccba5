// Which of the program's windows the user deals with now, and bringing it to
// the front: for a second start and for a notice's action.
#pragma once

class QWidget;

namespace corvane {

class RunLock;

// A run's window while a run holds `runLock`, else an open modal window, else
// `main`.
QWidget* WindowInCharge(QWidget* main, const RunLock& runLock);

// Shows `window` in front as it was before it was minimized or hidden:
// maximized stays maximized (showNormal() would shrink a window that never had
// a normal size to almost nothing).
void BringForward(QWidget* window);

}  // namespace corvane
