// frmQuick, the QuickWipe Bin: a small always-on-top window that shreds every
// file dropped on it at once, without a question, with the preferred passes,
// through a control instance PGW1 of its own. Its status bar says whether the
// last drop went well; a click on "Last Operation: Errors" lists the failures
// in frmQuickErrors. While a drop is processed no second drop is taken and the
// bin cannot be closed. Everything runs on the user-interface thread.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "app_state.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace purgewell {
class CPurgewellCtrl;
class HostExecutor;
}  // namespace purgewell

namespace corvane {

class ControlEvents;
class ProgressBarEx;

// frmQuickErrors: one line per file of the last drop that failed.
class QuickErrorsWindow final : public QDialog {
  Q_OBJECT

 public:
  QuickErrorsWindow(QWidget* owner, const QStringList& lines);
};

class QuickWipeBin final : public QWidget {
  Q_OBJECT

 public:
  // `closed` runs once the bin has closed (the main window takes its state
  // back). `bin` and `prefs` must outlive the window.
  // A drop holds `runLock` while it is shredded; while another run holds it,
  // the bin takes no drop.
  QuickWipeBin(BinState& bin, RunLock& runLock, const SettingsState& prefs,
               std::unique_ptr<purgewell::CPurgewellCtrl> control, std::function<void()> closed);
  ~QuickWipeBin() override;

  // The paths of a drop, as the drop area takes them: files are shredded,
  // folders left alone. Returns at once; the files are shredded from the event
  // loop, with the bin busy from this call on.
  void TakeDrop(const QStringList& paths);

  // A click on the first status bar panel.
  void StatusPanelClicked();

  const QStringList& quickErrors() const { return quick_errors_; }
  QString statusText() const;
  purgewell::CPurgewellCtrl& control() { return *pgw1_; }
  // Whether the drop area shows that a drag over it would be taken.
  bool dropHighlighted() const { return drop_highlighted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetDropHighlight(bool on);
  void ProcessDrop();
  void ShowBinProgress(bool show);
  void SetStatusText(const QString& text);
  void OnProgress(qint64 bytes, qint64 total, const QString& file);

  BinState& bin_;
  RunLock& run_lock_;
  RunLock::Hold drop_hold_;
  const SettingsState& prefs_;
  std::function<void()> closed_;
  std::unique_ptr<purgewell::CPurgewellCtrl> pgw1_;
  std::unique_ptr<ControlEvents> events_;
  QLabel* drop_;
  QPushButton* close_;
  QStatusBar* status_bar_;
  QPushButton* panel1_;
  QWidget* panel2_;
  ProgressBarEx* pb1_;
  QStringList quick_files_;
  QStringList quick_errors_;
  bool drop_highlighted_ = false;
};

inline const char* kBinWarning = QT_TRANSLATE_NOOP(
    "Corvane",
    "The QuickWipe Bin allows you to drag and drop files from your file manager and have them "
    "wiped automatically for you.  This option should only be used by advanced users, as any "
    "file dropped in this Bin will be permanently wiped and cannot be recovered.");
inline const char* kLastSuccess = QT_TRANSLATE_NOOP("Corvane", "Last Operation: Success");
inline const char* kLastErrors = QT_TRANSLATE_NOOP("Corvane", "Last Operation: Errors");
// The line of a dropped folder: the bin wipes files, and says so rather than
// report a success while the folder stays.
inline const char* kFolderLeftAlone = QT_TRANSLATE_NOOP(
    "Corvane", " - a folder: the QuickWipe Bin wipes files only, so it was left alone");

}  // namespace corvane
