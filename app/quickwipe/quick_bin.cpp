/*
 * Implements the QuickWipe Bin window and its error list. A drop on the label drop_ goes through
 * eventFilter to TakeDrop, which takes the run lock, puts folders into quick_errors_ and files
 * into quick_files_, blocks closing and further drops, then queues ProcessDrop on the event loop.
 * ProcessDrop shreds each file through the bin's own control, records failures, sets the status
 * text and releases the lock. Progress signals from ControlEvents update the status panel and bar
 * meanwhile, and a click on the panel after a failed drop opens QuickErrorsWindow with the
 * recorded lines.
 */
#include "quick_bin.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "control_events.h"
#include "data_files.h"
#include "dialog_frame.h"
#include "dropped_paths.h"
#include "native_path.h"
#include "progress_bar.h"
#include "progress_text.h"
#include "purgewell/purgewell_ctrl.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {
namespace {

// The drop area's picture in the palette's colours (a dark theme stays
// readable), on a transparent ground so the area's background shows: the
// window's, or the highlight under a drag it would take.
QPixmap DropPicture(const QPalette& palette, bool highlighted, qreal scale) {
  // Sized in device pixels and given the device pixel ratio, so at scale 2 it holds 760 by 134
  // pixels and still draws at the label's fixed 380 by 67.
  QPixmap pixmap(QSize(380, 67) * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette.color(highlighted ? QPalette::HighlightedText : QPalette::WindowText);
  // Highlighted, frame and text share the HighlightedText colour; otherwise the frame takes
  // Highlight and the text WindowText.
  QPen pen(highlighted ? ink : palette.color(QPalette::Highlight), 2, Qt::DashLine);
  painter.setPen(pen);
  // The inset of 3 on each side (3 + 374 + 3 = 380, 3 + 61 + 3 = 67) keeps the 2-pixel pen inside
  // the picture.
  painter.drawRoundedRect(QRectF(3, 3, 374, 61), 8, 8);
  const QIcon bin = ThemedIcon("user-trash", QIcon(), {32});
  // Without a themed trash icon the picture holds only the frame and the text.
  if (!bin.isNull()) painter.drawPixmap(16, 17, bin.pixmap(QSize(32, 32), scale));
  painter.setPen(ink);
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  // The text box starts at 56, right of the 32-pixel icon at 16, and ends at 372, inside the
  // frame.
  painter.drawText(QRect(56, 3, 316, 61), Qt::AlignVCenter | Qt::AlignLeft,
                   Tr("Drop files here to wipe them"));
  painter.end();
  return pixmap;
}

}  // namespace

QuickErrorsWindow::QuickErrorsWindow(QWidget* owner, const QStringList& lines) : QDialog(owner) {
  setObjectName("frmQuickErrors");
  setWindowTitle(Tr("QuickWipe Errors"));
  SetFixedBorder(this, /*onTop=*/true);
  auto* list = new QListWidget(this);
  list->setObjectName("List1");
  list->setAccessibleName(Tr("Errors"));
  list->setWordWrap(true);  // long paths wrap instead of running off the window
  list->setTextElideMode(Qt::ElideNone);
  for (const QString& line : lines) list->addItem(DisplayPath(line));
  list->setMinimumSize(460, 160);
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("cmdOK");
  ok->setAccessibleName("OK");
  ok->setDefault(true);
  QHBoxLayout* buttons = ButtonRow({ok});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QuickWipeBin::QuickWipeBin(BinState& bin, RunLock& runLock, const SettingsState& prefs,
                           std::unique_ptr<purgewell::CPurgewellCtrl> control,
                           std::function<void()> closed)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      bin_(bin),
      run_lock_(runLock),
      prefs_(prefs),
      closed_(std::move(closed)),
      pgw1_(std::move(control)) {
  setObjectName("frmQuick");
  setWindowTitle(Tr("QuickWipe Bin"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The write plan is set once here; the pass count is read from the settings at each drop.
  pgw1_->SetWritePlan(purgewell::WritePlan::Fast);
  pgw1_->SetMakeWritable(true);  // a read-only file dropped goes too, as in Wipe Now

  auto* frame = new QGroupBox(Tr("QuickWipe Bin"), this);
  frame->setObjectName("Frame1");
  drop_ = new QLabel(frame);
  drop_->setObjectName("imgDrop");
  drop_->setAccessibleName(Tr("Drop area"));
  drop_->setPixmap(DropPicture(palette(), false, devicePixelRatioF()));
  drop_->setFixedSize(380, 67);
  drop_->setAcceptDrops(true);
  // The bin, not the label, answers the drag and drop events, through eventFilter.
  drop_->installEventFilter(this);
  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ThemedPixmap("dialog-warning", 32, this));
  auto* label1 = new QLabel(Tr(kBinWarning), this);
  label1->setObjectName("Label1");
  label1->setWordWrap(true);
  close_ = new QPushButton(Tr("&Close Bin"), this);
  close_->setObjectName("cmdCancel");
  close_->setAccessibleName(Tr("Close Bin"));

  status_bar_ = new QStatusBar(this);
  status_bar_->setObjectName("StatusBar1");
  status_bar_->setSizeGripEnabled(false);
  panel1_ = new QPushButton(status_bar_);
  panel1_->setObjectName("Panel1");
  panel1_->setFlat(true);
  panel1_->setStyleSheet("text-align: left; padding: 0 4px;");
  // Reachable by Tab but not focused by a mouse click.
  panel1_->setFocusPolicy(Qt::TabFocus);
  SetStatusText(QString());
  status_bar_->addWidget(panel1_, 1);
  panel2_ = new QWidget(status_bar_);
  panel2_->setObjectName("Panel2");
  panel2_->setFixedWidth(140);
  pb1_ = new ProgressBarEx(panel2_);
  pb1_->setObjectName("pb1");
  pb1_->setAccessibleName(Tr("Progress"));
  // Only style 1 gives the non-plain bar.
  pb1_->SetPlain(prefs_.Settings.ProgressBarVisualStyles != 1);
  auto* panel2_layout = new QHBoxLayout(panel2_);
  panel2_layout->setContentsMargins(2, 2, 2, 2);
  panel2_layout->addWidget(pb1_);
  status_bar_->addPermanentWidget(panel2_);
  pb1_->hide();

  auto* drop_row = new QHBoxLayout(frame);
  drop_row->addWidget(drop_);
  auto* text_row = new QHBoxLayout;
  text_row->addWidget(image, 0, Qt::AlignTop);
  text_row->addWidget(label1, 1);
  QHBoxLayout* buttons = ButtonRow({close_});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(text_row);
  layout->addLayout(buttons);
  layout->addWidget(status_bar_);
  // The window takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  events_ = std::make_unique<ControlEvents>(*pgw1_);
  connect(events_.get(), &ControlEvents::fileDeleteProgress, this,
          [this](qint64 bytes, qint64 total, int, const QString& file) {
            OnProgress(bytes, total, file);
          });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(panel1_, &QPushButton::clicked, this, &QuickWipeBin::StatusPanelClicked);
  // closeEvent clears this again.
  bin_.QuickBinOpen = true;
}

QuickWipeBin::~QuickWipeBin() {
  events_.reset();  // unadvised before the control goes
}

QString QuickWipeBin::statusText() const {
  return panel1_->text();
}

void QuickWipeBin::SetStatusText(const QString& text) {
  panel1_->setText(text);
  // An empty panel still has an accessible name.
  panel1_->setAccessibleName(text.isEmpty() ? QString(Tr("Status")) : text);
}

void QuickWipeBin::ShowBinProgress(bool show) {
  // Reset on both showing and hiding, so each drop starts from an empty bar.
  pb1_->SetPosition(0);
  pb1_->setVisible(show);
}

bool QuickWipeBin::eventFilter(QObject* watched, QEvent* event) {
  if (watched != drop_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // A QDragEnterEvent is a QDragMoveEvent, so both cases share the cast; the highlight follows
      // whether AnswerFileDrag accepted.
      AnswerFileDrag(drag, run_lock_.held());
      SetDropHighlight(drag->isAccepted());
      return true;
    }
    case QEvent::DragLeave:
      SetDropHighlight(false);
      return true;
    case QEvent::Drop: {
      SetDropHighlight(false);
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalDroppedPaths(drop->mimeData());
      if (run_lock_.held() || paths.isEmpty()) {
        drop->ignore();  // no files: nothing changes, not even the status bar
        return true;
      }
      // A copy: the file manager must never delete its side after the drop.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      TakeDrop(paths);
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void QuickWipeBin::SetDropHighlight(bool on) {
  // The palette's own highlight, so a dark theme stays readable.
  drop_->setAutoFillBackground(on);
  drop_->setBackgroundRole(on ? QPalette::Highlight : QPalette::Window);
  // The picture is redrawn only when the state changes, not on every DragMove.
  if (on != drop_highlighted_) drop_->setPixmap(DropPicture(palette(), on, devicePixelRatioF()));
  drop_highlighted_ = on;
}

void QuickWipeBin::TakeDrop(const QStringList& paths) {
  // TakeDrop is public, so it checks the lock itself as well as eventFilter.
  if (run_lock_.held()) return;
  // The hold stays in drop_hold_ until ProcessDrop releases it.
  drop_hold_ = run_lock_.Take(RunKind::BinDrop, this);
  quick_files_.clear();
  quick_errors_.clear();
  close_->setEnabled(false);
  drop_->setAcceptDrops(false);
  ShowBinProgress(true);
  for (const QString& path : paths) {
    if (PathIsFolder(path)) {
      // A drop of folders only therefore ends with "Last Operation: Errors".
      quick_errors_.append(path + Tr(kFolderLeftAlone));
    } else {
      quick_files_.append(path);
    }
  }
  // The drop returns to the file manager first; the shredding follows from
  // the event loop, the bin busy all the while.
  QTimer::singleShot(0, this, &QuickWipeBin::ProcessDrop);
}

void QuickWipeBin::ProcessDrop() {
  const int32_t passes = prefs_.Settings.WipePasses;
  for (const QString& path : quick_files_) {
    if (!pgw1_->DeleteFile(PathStdString(path), passes)) {
      // The description is read right after the failing call; the line reads as the path, " - ",
      // then that text.
      quick_errors_.append(path + " - " + PathFromBytes(pgw1_->LastErrorDescription()));
    }
  }
  // Success only when no folder was dropped and every file was shredded.
  SetStatusText(quick_errors_.isEmpty() ? Tr(kLastSuccess) : Tr(kLastErrors));
  ShowBinProgress(false);
  drop_->setAcceptDrops(true);
  close_->setEnabled(true);
  drop_hold_.Release();  // paths handed over meanwhile are taken now
}

void QuickWipeBin::OnProgress(qint64 bytes, qint64 total, const QString& file) {
  // Shows the file being shredded; the outcome text at the end of ProcessDrop replaces it.
  SetStatusText(DisplayPath(file));
  // A total of 0 leaves the bar as it is rather than divide by it.
  if (total != 0) {
    pb1_->SetPosition(PercentOf(bytes, total));
  }
}

void QuickWipeBin::StatusPanelClicked() {
  // Compared with the translated text, so a click does something only after a drop with errors.
  if (panel1_->text() != Tr(kLastErrors)) return;
  // Made anew for every click, so the list holds only the last drop's lines.
  QuickErrorsWindow errors(this, quick_errors_);
  errors.exec();
}

void QuickWipeBin::closeEvent(QCloseEvent* event) {
  // While a drop is processed the bin stays, whoever asks.
  if (run_lock_.held(RunKind::BinDrop) || !close_->isEnabled()) {
    event->ignore();
    return;
  }
  // Cleared before the callback, so the main window sees the bin closed when it takes its state
  // back.
  bin_.QuickBinOpen = false;
  event->accept();
  if (closed_) closed_();
}

}  // namespace corvane
