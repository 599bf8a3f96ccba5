/*
 * Builds the splash window and the welcome dialog. The splash takes the size of its banner and
 * owns a two-second single-shot timer that nothing here starts or connects. The welcome dialog
 * shows five texts in a scroll area whose height is fitted to the screen. Closing the dialog by
 * any route writes an empty sfrun.dat into the application folder.
 */
#include "startup_windows.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "data_files.h"
#include "dialog_frame.h"
#include "product_logo.h"
#include "translation.h"

namespace corvane {

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmOpen");
  auto* picture = new QLabel(this);
  picture->setObjectName("Picture1");
  // The banner is drawn at the window's device pixel ratio, so it stays sharp on scaled screens.
  picture->setPixmap(ProductBanner(420, 240, devicePixelRatioF()));
  picture->adjustSize();
  resize(picture->size());  // the window takes the picture's size
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(2000);
  timer_->setSingleShot(true);
}

WelcomeWindow::WelcomeWindow(QWidget* owner, const QString& appFolder)
    : QDialog(owner), app_folder_(appFolder) {
  setObjectName("frmWelcome");
  SetFixedBorder(this);
  setWindowTitle(Tr("Welcome to Corvane"));
  auto* picture = new QLabel(this);
  picture->setObjectName("Image1");
  picture->setPixmap(ProductBanner(360, 90, devicePixelRatioF()));
  // There are five texts; the first is the heading, made bold in the loop below.
  const char* texts_of_window[] = {
      QT_TRANSLATE_NOOP("Corvane", "Important Information about Corvane from Brannoch Inc."),
      QT_TRANSLATE_NOOP(
          "Corvane",
          "Corvane allows you to securely delete files and folders from your system.  When you "
          "delete a file normally, the file is not truly removed from you system.  It can still, "
          "in "
          "most cases, be recovered by file recovery software.  With Corvane, you can ensure that "
          "\u201cwiped\u201d files are not recoverable by any means."),
      QT_TRANSLATE_NOOP("Corvane",
                        "This allows you to ensure your privacy and that sensitive or confidential "
                        "data cannot be "
                        "recovered when you choose to remove it from your system."),
      QT_TRANSLATE_NOOP(
          "Corvane",
          "If the information you are choosing to \u201cwipe\u201d is extremely confidential and "
          "you "
          "need to ensure it cannot be recovered, use the File/Preferences option and set your "
          "Security Level to 7.  No software or hardware tools have ever been able to recover data "
          "that has been wiped using this level of security."),
      QT_TRANSLATE_NOOP(
          "Corvane",
          "One last note:  Use Corvane with caution.  Ensure you are only wiping the files you "
          "want "
          "to be wiped.  Once a file has been wiped using Corvane, it cannot be recovered.")};
  // The texts scroll where the screen is too small for them (a scale of 2 on
  // a 1024 x 768 screen leaves 384 pixels), instead of being cut off.
  auto* texts = new QWidget;
  texts->setObjectName("Texts");
  auto* text_layout = new QVBoxLayout(texts);
  text_layout->setContentsMargins(0, 0, 0, 0);
  // The count 5 must match the entries of texts_of_window.
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(Tr(texts_of_window[i]), texts);
    label->setObjectName(QString("Label%1").arg(i + 1));
    label->setWordWrap(true);
    if (i == 0) {
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
    }
    text_layout->addWidget(label);
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("TextArea");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A resizable widget takes the area's width, so the labels wrap to it instead of scrolling
  // sideways.
  scroll->setWidgetResizable(true);
  // The stretch keeps the labels at the top when the area is taller than the texts.
  text_layout->addStretch();
  scroll->setWidget(texts);
  auto* ok = new QPushButton(Tr("&OK"), this);
  ok->setObjectName("cmdOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(scroll, 1);
  layout->addLayout(row);

  // Polishing first makes fonts, margins and spacing final before any height is measured.
  ensurePolished();
  texts->ensurePolished();
  // When there is no screen, a 640 x 480 room is assumed.
  const QRect room = (screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 640, 480));
  // The width is 480 or 16 pixels under the room's width, whichever is less: a 1024-wide room
  // gives 480, and a 400-wide one gives 384.
  const int width = std::min(480, room.width() - 16);
  setFixedWidth(width);
  const QMargins margins = layout->contentsMargins();
  // Measured as if the scroll bar took its room: where the texts then fit,
  // no scroll bar shows and they fit the more.
  const int text_height =
      texts->heightForWidth(width - margins.left() - margins.right() -
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
  // This is everything but the texts: banner, button row, two spacings and the top and bottom
  // margins.
  const int others = picture->sizeHint().height() + row->sizeHint().height() +
                     2 * layout->spacing() + margins.top() + margins.bottom();
  constexpr int kTitleBar = 40;  // the window manager's frame, roughly
  const int left_for_text = room.height() - kTitleBar - others;
  // For example, a room 700 high with others at 200 leaves 460. Texts 600 high get 460 and scroll;
  // texts 300 high get 300 and do not scroll; the height never goes below 60.
  scroll->setFixedHeight(std::max(60, std::min(text_height, left_for_text)));
}

void WelcomeWindow::done(int result) {
  (void)WriteWholeFile(app_folder_ + "sfrun.dat", {});  // errors are of no consequence
  QDialog::done(result);
}

}  // namespace corvane
