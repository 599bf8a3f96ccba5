// The runs in the main window: Wipe Now (WipeNow, mnuActionsWipeNow), the
// free-space wipe (WipeFreeSpace, mnuActionsWipeFreeSpace) and the last report
// (mnuFileView), over the main window's control PGW1.
#pragma once

#include "app_state.h"
#include "drives.h"
#include "free_space_run.h"
#include "help_requests.h"
#include "job_rows_view.h"
#include "prompt.h"
#include "run_handlers.h"
#include "window_part.h"
#include "wipe_now_run.h"

class QDialog;
class QWidget;

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

class RunsPart final : public MainWindowPart {
 public:
  // Everything passed in must outlive the part.
  RunsPart(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control, AppState& state,
           JobRowsView& rows, HelpRequests* help = nullptr);

  std::vector<std::pair<Command, std::function<void()>>> Commands() override;

  // WipeFreeSpace: frmDriveWipe, then RunFreeSpaceWipe when it chose a drive.
  void WipeFreeSpace();
  // Preview: frmPreview over what Wipe Now would destroy now; its Wipe Now
  // starts the run as the command does, question included.
  void ShowPreview();
  void WipeNow();
  // A notice's "Open report": the main window comes forward with the report,
  // unless a question of the program is open (it comes forward instead).
  void OpenReportFromNotice();

  // Tests: the seams every later run gets.
  WipeNowSeams seams;
  std::function<void(QDialog&)> previewShown;  // instead of the preview's exec()
  FreeSpaceSeams freeSpaceSeams;
  std::function<DriveList()> drives = SystemDrives;

 private:
  QWidget* main_window_;
  Prompt& prompt_;
  purgewell::CPurgewellCtrl& control_;
  AppState& state_;
  JobRowsView& rows_;
  HelpRequests* help_;
  RunHandlers handlers_;
  LoadedReport report_;
  SessionBusNotifier notifier_;
  int wipe_runs_ = 0;  // a notice opens the report only of the latest run

 public:
  // The report the last run loaded (tests).
  const LoadedReport& report() const { return report_; }
};

}  // namespace corvane
