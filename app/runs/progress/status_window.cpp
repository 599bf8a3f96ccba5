/*
 * Builds the Wipe Now progress window and holds the cancel and close rules that both progress
 * windows share. StatusWindow shows a current and an overall bar, an eliding status line and a
 * time line. ShowProgress feeds them and ShowCreatingReport resets them. RunProgressWindow sends
 * the Cancel button, the close box and Escape through closeEvent, which asks AskToCancelRun unless
 * the run closed the window through CloseByRun. Each subclass says through UserMayCancel whether
 * that question may be asked at all.
 */
#include "status_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_frame.h"
#include "elided_label.h"
#include "product_logo.h"
#include "purgewell/purgewell_ctrl.h"
#include "translation.h"

namespace corvane {

StatusWindow::StatusWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel, bool plainBars)
    : RunProgressWindow(owner, prompt, std::move(cancel)) {
  setObjectName("frmStatus");
  setWindowTitle(Tr("Wipe Operation"));
  setFont(QFont("Tahoma", font().pointSize()));

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  // The shredder, as on Wipe Now's button.
  image->setPixmap(ProductPixmap(48, devicePixelRatioF()));
  auto* frame = new QGroupBox(Tr("Operation Status"), this);
  frame->setObjectName("Frame1");
  auto* label2 = new QLabel(Tr("Current Item"), frame);
  label2->setObjectName("Label2");
  current_ = new ProgressBarEx(frame);
  current_->setObjectName("pbCurrent");
  current_->setAccessibleName(Tr("Current Item"));
  auto* label3 = new QLabel(Tr("Overall Items"), frame);
  label3->setObjectName("Label3");
  overall_ = new ProgressBarEx(frame);
  overall_->setObjectName("pbOverall");
  overall_->setAccessibleName(Tr("Overall Items"));
  status_ = new ElidedLabel(Tr("Preparing wipe operation...please wait..."), frame);
  status_->setObjectName("lblStatus");
  // One line that never resizes the window: a new text for every event of a
  // tree of small files must not cost a layout of the whole window.
  status_->setMinimumWidth(420);
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  time_ = new QLabel(frame);
  time_->setObjectName("lblTime");
  // Ignored horizontally for the same reason: a longer time line must not widen the window.
  time_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label2->setBuddy(current_);
  label3->setBuddy(overall_);
  cancel_ = new QPushButton(Tr("Cancel Operation"), this);
  cancel_->setObjectName("cmdCancel");
  cancel_->setAccessibleName(Tr("Cancel Operation"));
  cancel_->setAutoDefault(false);
  // Without plain bars, both keep the desktop style their constructor leaves them in.
  if (plainBars) {
    current_->SetPlain(true);
    overall_->SetPlain(true);
  }

  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(label2);
  inner->addWidget(current_);
  inner->addWidget(label3);
  inner->addWidget(overall_);
  inner->addWidget(status_);
  inner->addWidget(time_);
  LayOutProgressWindow(this, image, frame, cancel_);

  connect(cancel_, &QPushButton::clicked, this, &StatusWindow::CancelClicked);
}

// Puts the image at the top left and lets the frame take the extra width, with the Cancel row
// below. Both progress windows use this layout.
void LayOutProgressWindow(QDialog* window, QWidget* image, QWidget* frame, QPushButton* cancel) {
  auto* top = new QHBoxLayout;
  top->addWidget(image, 0, Qt::AlignTop);
  top->addWidget(frame, 1);
  QHBoxLayout* buttons = ButtonRow({cancel});
  auto* layout = new QVBoxLayout(window);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

void StatusWindow::SetCancelEnabled(bool enabled) {
  cancel_->setEnabled(enabled);
}

bool StatusWindow::cancelEnabled() const {
  return cancel_->isEnabled();
}

void StatusWindow::ShowProgress(const ProgressView& view) {
  // The path goes along on every call, so the label cuts that part of the text; an empty path
  // makes it cut the middle.
  status_->SetText(view.status, view.path);
  if (!view.time.isEmpty() && time_->text() != view.time) time_->setText(view.time);
  // An absent current position, as when a file's size is 0, leaves pbCurrent where it was.
  if (view.current) current_->SetPosition(*view.current);
  overall_->SetPosition(view.overall);
  if (windowTitle() != view.title) setWindowTitle(view.title);
}

void StatusWindow::ShowCreatingReport() {
  cancel_->setEnabled(false);
  current_->SetPosition(0);
  overall_->SetPosition(0);
  // The path is empty, so the label cuts this text in its middle if it does not fit.
  status_->SetText(Tr(kCreatingReport));
  // Repainted at once, as SetPosition does for the bars, rather than waiting for the event loop.
  status_->repaint();
}

bool AskToCancelRun(QWidget* owner, Prompt& prompt, const CancelOperation& cancel) {
  // Going on is the safe answer: a stray Enter must not change the run.
  if (prompt.Ask(owner, Tr("Cancel"), Tr(kCancelQuestion), PromptIcon::Question,
                 PromptButtons::YesNo, PromptAnswer::No) == PromptAnswer::No) {
    return false;
  }
  // The cancel callback runs only after Yes; the true result tells the caller to close the window.
  cancel();
  return true;
}

RunProgressWindow::RunProgressWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel)
    : QDialog(owner), prompt_(prompt), cancel_(std::move(cancel)) {
  // Closing destroys the window, so its pointer must not be used after close() succeeds.
  setAttribute(Qt::WA_DeleteOnClose);
  SetFixedBorder(this);
}

void RunProgressWindow::CloseByRun() {
  // Set before close(), so closeEvent lets this close through without asking.
  closing_by_run_ = true;
  close();
}

void RunProgressWindow::CancelClicked() {
  if (AskToCancelRun(this, prompt_, cancel_)) CloseByRun();
}

void RunProgressWindow::closeEvent(QCloseEvent* event) {
  // A user's close is refused outright when UserMayCancel is false, and otherwise goes ahead only
  // on Yes. A refused close leaves the window and the run as they were.
  if (!closing_by_run_ && (!UserMayCancel() || !AskToCancelRun(this, prompt_, cancel_))) {
    event->ignore();
    return;
  }
  // Not QDialog's: it would call reject(), which comes back here.
  QWidget::closeEvent(event);
}

void RunProgressWindow::reject() {
  // Escape goes through the close rules; a dialog's reject would just hide it.
  close();
}

// Cancel is enabled only while the wipe pass runs.
bool StatusWindow::UserMayCancel() const {
  // While ShowCreatingReport has Cancel disabled, the close box and Escape are refused as well.
  return cancel_->isEnabled();
}

}  // namespace corvane
