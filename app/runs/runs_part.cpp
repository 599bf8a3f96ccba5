/*
 * Wires the main window's run commands to their runs: Wipe Now, the free-space wipe, the preview
 * and the last report. Each command builds a fresh run object over the shared AppState, run lock
 * and RunHandlers. The loaded report and the notifier live in the part, so one run's results reach
 * later commands and notices. A counter of Wipe Now runs lets a notice's "Open report" act only
 * for the latest run.
 */
#include "runs_part.h"

#include <QApplication>
#include <QWidget>

#include "drive_wipe_dialog.h"
#include "preview_window.h"
#include "window_focus.h"

namespace corvane {

RunsPart::RunsPart(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
                   AppState& state, JobRowsView& rows, HelpRequests* help)
    : main_window_(mainWindow),
      prompt_(prompt),
      control_(control),
      state_(state),
      rows_(rows),
      help_(help),
      handlers_(state.run) {
  // Both seam sets get the part's notifier, so runs started from either command can post a notice.
  seams.notifier = &notifier_;
  freeSpaceSeams.notifier = &notifier_;
}

std::vector<std::pair<Command, std::function<void()>>> RunsPart::Commands() {
  return {
      {Command::WipeNow, [this] { WipeNow(); }},
      {Command::WipeFreeSpace, [this] { WipeFreeSpace(); }},
      {Command::Preview, [this] { ShowPreview(); }},
      {Command::ViewReport,
       [this] {
         ShowLastReport(main_window_, state_.app, prompt_, state_.prefs.Settings.ReportFontSize,
                        report_);
       }},
  };
}

}  // namespace corvane

namespace corvane {

void RunsPart::WipeNow() {
  // Each run captures its own number. Run 1's notice, clicked after run 2 began, compares 1 with 2
  // and does nothing.
  const int number = ++wipe_runs_;
  seams.openReport = [this, number] {
    if (number == wipe_runs_) OpenReportFromNotice();
  };
  WipeNowRun run(main_window_, prompt_, control_, state_.app, state_.prefs, state_.job, state_.run,
                 state_.runLock, rows_, handlers_, report_, seams);
  run.Run();
}

void RunsPart::OpenReportFromNotice() {
  // WindowInCharge weighs the run lock: while a run or question is up it returns that window,
  // which comes forward instead of the report.
  QWidget* in_charge = WindowInCharge(main_window_, state_.runLock);
  BringForward(in_charge);
  if (in_charge != main_window_) return;  // a question or a run: the user answers it first
  ShowLastReport(main_window_, state_.app, prompt_, state_.prefs.Settings.ReportFontSize, report_);
}

void RunsPart::WipeFreeSpace() {
  FreeSpaceRun run(main_window_, prompt_, control_, state_.prefs, state_.run, state_.runLock,
                   handlers_, freeSpaceSeams);
  QString drive;
  int32_t passes = 0;
  bool as_administrator = false;
  {
    DriveWipeDialog dialog(main_window_, drives(), state_.prefs.Settings.WipePasses, help_,
                           run.AdministratorOffered());
    dialog.exec();
    drive = dialog.drive();
    passes = dialog.passes();
    as_administrator = dialog.asAdministrator();
  }
  // WipeDrive is written even when empty, so no drive chosen in an earlier run survives a dialog
  // that chose none.
  state_.run.WipeDrive = drive;
  if (drive.isEmpty()) return;
  state_.run.WipeDrivePasses = passes;
  run.Run(as_administrator);
}

void RunsPart::ShowPreview() {
  JobPreview preview;
  {
    // The lock is held only while the job is walked, and processEvents keeps windows answering.
    // The hold ends before the preview opens, so its Wipe Now can take the lock itself.
    RunLock::Hold hold = state_.runLock.Take(RunKind::Preview);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    preview = PreviewJob(rows_, [] { QCoreApplication::processEvents(); });
    QApplication::restoreOverrideCursor();
  }
  bool wipe = false;
  {
    PreviewWindow window(main_window_, prompt_, std::move(preview));
    if (previewShown) {
      previewShown(window);
    } else {
      window.exec();
    }
    // Read before the window is destroyed; WipeNow then runs after it closes and asks its own
    // question.
    wipe = window.wipeNowChosen();
  }
  if (wipe) WipeNow();
}

}  // namespace corvane
