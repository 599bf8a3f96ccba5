// RunWipeNow: one Wipe Now run over the rows of the open job. Checks the rows,
// asks once, counts the files, hands each item to the control PGW1 with the
// preferred passes while the progress window shows what happens, records what
// was attempted and what failed, rewrites the job's last-run line, writes
// Report.dat and offers the report. Everything runs on the user-interface
// thread; the control is called synchronously and its events arrive inside
// its calls.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "app_state.h"
#include "data_files.h"
#include "desktop_notifier.h"
#include "job_preview.h"
#include "job_rows_view.h"
#include "prompt.h"
#include "report_window.h"
#include "run_handlers.h"
#include "status_window.h"

class QWidget;

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

// The run's own steps on the job file and the clock, replaceable in tests.
struct WipeNowSeams {
  std::function<QString()> now;                         // the run time text
  std::function<void(StatusWindow&)> shown;             // the progress window is on screen
  ReplaceSteps* reportSteps = &ReplaceSteps::System();  // how Report.dat is written
  // Says how the run ended when the user went elsewhere meanwhile (null: nothing).
  DesktopNotifier* notifier = nullptr;
  std::function<bool()> elsewhere = UserIsElsewhere;
  // The notice's "Open report" action (null: not offered).
  std::function<void()> openReport;
};

class WipeNowRun {
 public:
  // The run holds `runLock` from its start to its end.
  WipeNowRun(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
             const ApplicationState& app, const SettingsState& prefs, JobState& job, RunState& run,
             RunLock& runLock, JobRowsView& rows, RunHandlers& handlers, LoadedReport& report,
             WipeNowSeams seams = {});

  void Run();

 private:
  // The question, after the rows were checked: what the run will destroy, or
  // nothing when it does not go on.
  std::optional<JobPreview> Ask();
  bool CheckExistence();
  // A fresh run's state.
  void Begin(const JobPreview& preview);
  void ShowProgressWindow();
  // The record of the run: returns 0 or the errno value of Report.dat's write.
  int Record(const QString& reportPath);
  // Back to the main window, the notice and the last question.
  void TellTheEnd(int written, const QString& reportPath);
  void WipeRows();
  void OnProgress(qint64 bytes, qint64 total, const QString& file);
  void OnOutcome(const QString& file, int fate, const QString& reason);
  void Yield();

  QWidget* main_window_;
  Prompt& prompt_;
  purgewell::CPurgewellCtrl& control_;
  const ApplicationState& app_;
  const SettingsState& prefs_;
  JobState& job_;
  RunState& run_;
  RunLock& run_lock_;
  JobRowsView& rows_;
  RunHandlers& handlers_;
  // When the progress window last showed a progress event (files in flight
  // report hundreds of times a second; the window follows at its own pace).
  QElapsedTimer shown_;
  std::optional<ProgressView> held_back_;  // the latest event not shown yet
  LoadedReport& report_;
  WipeNowSeams seams_;
  QPointer<StatusWindow> status_;
  // Files the current call left partly overwritten (path, description).
  QList<std::pair<QString, QString>> partial_;
  // Entries the control reported destroyed, and those it did not destroy.
  int64_t destroyed_ = 0;
  int64_t not_destroyed_ = 0;
  RunLock::Hold hold_;
};

// The counts a notice of the run's end adds.
QString NoticeCounts(int64_t destroyed, int64_t notDestroyed, const QLocale& locale = QLocale());

// Replaces the first line of the open job's file with `lastRun` through
// `<name>.tmp` and a rename; any failure leaves the job file as it was.
// Returns 0 or the errno value of the failure.
int RewriteJobLastRun(const ApplicationState& app, const QString& jobName, const QString& lastRun,
                      ReplaceSteps& steps = ReplaceSteps::System());

// mnuFileView: the report window over Report.dat, or the "No Report" message.
void ShowLastReport(QWidget* owner, const ApplicationState& app, Prompt& prompt, int fontSize,
                    LoadedReport& report);

inline const char* kNoItemsFound = QT_TRANSLATE_NOOP(
    "Corvane",
    "All listed items in your current Job were not found at their defined locations and may "
    "have been previously wiped.  The wipe operation cannot continue.");
inline const char* kWipeQuestion = QT_TRANSLATE_NOOP(
    "Corvane",
    "This operation will securely wipe all available files and based on the settings, available "
    "folders contents as well.  Once the wipe operation is complete, the files will not be "
    "recoverable.\r\n\r\nAre you sure you wish to continue?");
inline const char* kWipeComplete = QT_TRANSLATE_NOOP(
    "Corvane",
    "The wipe operation is now complete.\r\n\r\nDo you wish to review the report for the current "
    "operation?");
inline const char* kWipeCancelled = QT_TRANSLATE_NOOP(
    "Corvane",
    "The wipe operation was cancelled so all items may not have been completely processed.  You "
    "can review the report for more details.\r\n\r\nDo you wish to review the report for the "
    "current operation?");
// What a desktop notification says of a run's end.
inline const char* kWipeCompleteNotice =
    QT_TRANSLATE_NOOP("Corvane", "The wipe operation is now complete.");
inline const char* kWipeCancelledNotice =
    QT_TRANSLATE_NOOP("Corvane", "The wipe operation was cancelled.");
inline const char* kReportNotSavedNotice = QT_TRANSLATE_NOOP(
    "Corvane", "The wipe operation has ended, but its report could not be saved.");
inline const char* kReportNotSaved =
    QT_TRANSLATE_NOOP("Corvane", "The report of this wipe operation could not be saved.");
inline const char* kNoReport =
    QT_TRANSLATE_NOOP("Corvane", "There is no report available to view at this time.");

}  // namespace corvane
