/*
 * Builds the free-space wipe's progress dialog, which deletes itself when closed. The run feeds it
 * FreeSpaceView values through ShowProgress and ends it with CloseByRun. Any other close, by the
 * Cancel button, the close box or Escape, passes the cancel question first. The closing_by_run_
 * flag is what lets the run's own close skip that question.
 */
#include "space_status_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "purgewell_ctrl.h"
#include "status_window.h"

namespace corvane {

SpaceStatusWindow::SpaceStatusWindow(QWidget* owner, Prompt& prompt,
                                     purgewell::CPurgewellCtrl& control, RunState& run,
                                     bool plainBars)
    : QDialog(owner), prompt_(prompt), control_(control), run_(run) {
  setObjectName("frmSpaceStatus");
  setWindowTitle("Wipe Drive Free Space");
  setAttribute(Qt::WA_DeleteOnClose);
  SetFixedBorder(this);
  setFont(QFont("Tahoma", font().pointSize()));

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(
      QIcon::fromTheme("drive-harddisk", QIcon::fromTheme("drive-harddisk-symbolic")).pixmap(48));
  auto* frame = new QGroupBox("Operation Status", this);
  frame->setObjectName("Frame1");
  bar_ = new ProgressBarEx(frame);
  bar_->setObjectName("pbCurrent");
  bar_->setAccessibleName("Free space wiped");
  bar_->SetPlain(plainBars);
  status_ = new QLabel("Preparing free space wipe operation...", frame);
  status_->setObjectName("lblStatus");
  status_->setWordWrap(true);
  status_->setMinimumWidth(420);
  auto* cancel = new QPushButton("Cancel Operation", this);
  cancel->setObjectName("cmdCancel");
  cancel->setAccessibleName("Cancel Operation");
  cancel->setAutoDefault(false);

  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(bar_);
  inner->addWidget(status_);
  LayOutProgressWindow(this, image, frame, cancel);

  connect(cancel, &QPushButton::clicked, this, &SpaceStatusWindow::CancelClicked);
}

void SpaceStatusWindow::ShowProgress(const FreeSpaceView& view) {
  // Text and title are set only when they change, and a view without a status keeps the last one
  // shown.
  if (view.status && status_->text() != *view.status) status_->setText(*view.status);
  bar_->SetPosition(view.bar);
  if (windowTitle() != view.title) setWindowTitle(view.title);
}

void SpaceStatusWindow::CloseByRun() {
  // Set before close(), so closeEvent lets this close through without asking.
  closing_by_run_ = true;
  close();
}

void SpaceStatusWindow::CancelClicked() {
  // When the user confirms, the window closes as the run would; otherwise it stays open.
  if (AskToCancelRun(this, prompt_, control_, run_)) CloseByRun();
}

void SpaceStatusWindow::closeEvent(QCloseEvent* event) {
  // No state of this window refuses the question: it is asked at any time.
  if (!closing_by_run_ && !AskToCancelRun(this, prompt_, control_, run_)) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Escape arrives here; routing it to close() puts it behind the same question instead of QDialog's
// plain hide.
void SpaceStatusWindow::reject() {
  close();
}

}  // namespace corvane
