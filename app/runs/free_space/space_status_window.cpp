/*
 * Builds the free-space wipe's progress window and applies each free-space view to it. The
 * constructor makes one percent bar, a word-wrapped status line, a time line and a Cancel button,
 * lays them out with the shared LayOutProgressWindow, and routes Cancel to the base class's
 * question. ShowProgress is called once per progress event and writes only the parts that changed.
 */
#include "space_status_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "status_window.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {

SpaceStatusWindow::SpaceStatusWindow(QWidget* owner, Prompt& prompt, CancelOperation cancel,
                                     bool plainBars)
    : RunProgressWindow(owner, prompt, std::move(cancel)) {
  setObjectName("frmSpaceStatus");
  setWindowTitle(Tr("Wipe Drive Free Space"));
  setFont(QFont("Tahoma", font().pointSize()));

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("drive-harddisk", 48, this));
  auto* frame = new QGroupBox(Tr("Operation Status"), this);
  frame->setObjectName("Frame1");
  bar_ = new ProgressBarEx(frame);
  bar_->setObjectName("pbCurrent");
  bar_->setAccessibleName(Tr("Free space wiped"));
  // False leaves the desktop style; true draws the flat bar in the default plain colour.
  bar_->SetPlain(plainBars);
  status_ = new QLabel(Tr("Preparing free space wipe operation..."), frame);
  status_->setTextFormat(Qt::PlainText);  // it names the drive
  status_->setObjectName("lblStatus");
  status_->setWordWrap(true);
  status_->setMinimumWidth(420);
  time_ = new QLabel(frame);
  time_->setObjectName("lblTime");
  auto* cancel_button = new QPushButton(Tr("Cancel Operation"), this);
  cancel_button->setObjectName("cmdCancel");
  cancel_button->setAccessibleName(Tr("Cancel Operation"));
  // With auto-default off, the button does not become the dialog's default when it has focus.
  cancel_button->setAutoDefault(false);

  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(bar_);
  inner->addWidget(status_);
  inner->addWidget(time_);
  LayOutProgressWindow(this, image, frame, cancel_button);

  connect(cancel_button, &QPushButton::clicked, this, &SpaceStatusWindow::CancelClicked);
}

void SpaceStatusWindow::ShowProgress(const FreeSpaceView& view) {
  // A view without a status keeps the label's earlier text, such as the preparing message before
  // any KB are cleared.
  if (view.status && status_->text() != *view.status) status_->setText(*view.status);
  if (!view.time.isEmpty() && time_->text() != view.time) time_->setText(view.time);
  // No equality test is needed here, because SetPosition itself skips a position the bar already
  // shows.
  bar_->SetPosition(view.bar);
  if (windowTitle() != view.title) setWindowTitle(view.title);
}

}  // namespace corvane
