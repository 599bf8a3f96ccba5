// frmSpaceStatus: the progress window of a free-space wipe. One bar, a status
// line and a Cancel button. Its Cancel question is asked at any time of the
// run, from the button and from the close box alike; the run closes it itself
// without one. It is destroyed when it closes.
#pragma once

#include <QDialog>

#include "app_state.h"
#include "progress_bar.h"
#include "prompt.h"
#include "run_handlers.h"
#include "status_window.h"

class QLabel;
class QPushButton;

namespace corvane {

class SpaceStatusWindow final : public RunProgressWindow {
  Q_OBJECT

 public:
  // `plainBars`: the progress-bar visual styles preference is off.
  SpaceStatusWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel, bool plainBars);

  // A free-space progress event's view.
  void ShowProgress(const FreeSpaceView& view);
  ProgressBarEx* bar() const { return bar_; }
  QLabel* statusLabel() const { return status_; }
  QLabel* timeLabel() const { return time_; }

 protected:
  // No state of this window refuses the question: it is asked at any time.
  bool UserMayCancel() const override { return true; }

 private:
  ProgressBarEx* bar_;
  QLabel* status_;
  QLabel* time_;
};

}  // namespace corvane
