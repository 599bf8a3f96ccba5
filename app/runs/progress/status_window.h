// frmStatus: the progress window of a Wipe Now run. Two bars (the file in
// progress, the whole run), a status line and a Cancel button whose question
// cancels the control's current operation. The user may close it only while
// Cancel is enabled, and then only through the same question; the run closes
// it itself without one. It is destroyed when it closes.
#pragma once

#include <QDialog>
#include <functional>

#include "app_state.h"
#include "elided_label.h"
#include "progress_bar.h"
#include "progress_text.h"
#include "prompt.h"

class QLabel;
class QPushButton;

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

// What stops the run's operation: the control's cancel, or for a run in
// another process, the request to that process. The run gives it, and notes
// the cancel in its own state there.
using CancelOperation = std::function<void()>;

// The question of a progress window's Cancel ("Cancel", Yes and No, No the
// default); on Yes `cancel` is called. Returns whether it was.
bool AskToCancelRun(QWidget* owner, Prompt& prompt, const CancelOperation& cancel);

// The frame both progress windows share: the picture beside the status frame,
// the Cancel button below at the right.
void LayOutProgressWindow(QDialog* window, QWidget* image, QWidget* frame, QPushButton* cancel);

// The close rules both progress windows share: the run closes the window
// without a question and is never refused; the user's close (close box,
// Alt+F4, Escape) and the Cancel button go through the Cancel question, and
// only while UserMayCancel(). The window is destroyed when it closes.
class RunProgressWindow : public QDialog {
  Q_OBJECT

 public:
  RunProgressWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel);

  // The run's own close: never refused, asks nothing.
  void CloseByRun();
  // cmdCancel.
  void CancelClicked();

 protected:
  // Whether the user may ask to cancel now (else a close is refused silently).
  virtual bool UserMayCancel() const = 0;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Escape: a close request like the close box

 private:
  Prompt& prompt_;
  CancelOperation cancel_;
  bool closing_by_run_ = false;
};

class StatusWindow final : public RunProgressWindow {
  Q_OBJECT

 public:
  // `plainBars`: the progress-bar visual styles preference is off.
  StatusWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel, bool plainBars);

  void SetCancelEnabled(bool enabled);
  bool cancelEnabled() const;
  // A file-progress event's view.
  void ShowProgress(const ProgressView& view);
  // The report step: Cancel disabled, both bars at 0, the status line.
  void ShowCreatingReport();
  ProgressBarEx* currentBar() const { return current_; }
  ProgressBarEx* overallBar() const { return overall_; }
  QLabel* statusLabel() const { return status_; }
  QLabel* timeLabel() const { return time_; }

 protected:
  bool UserMayCancel() const override;

 private:
  ProgressBarEx* current_;
  ProgressBarEx* overall_;
  ElidedLabel* status_;
  QLabel* time_;
  QPushButton* cancel_;
};

inline const char* kCancelQuestion = QT_TRANSLATE_NOOP("Corvane", "Cancel the current operation?");
inline const char* kCreatingReport =
    QT_TRANSLATE_NOOP("Corvane", "Creating Report Data...Please Wait...");

}  // namespace corvane
