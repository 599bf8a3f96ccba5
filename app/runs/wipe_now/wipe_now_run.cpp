#include "wipe_now_run.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "control_events.h"
#include "data_files.h"
#include "job_preview.h"
#include "native_path.h"
#include "progress_text.h"
#include "purgewell/purgewell_ctrl.h"
#include "quoted_lines.h"
#include "report_data.h"
#include "report_window.h"
#include "translation.h"

namespace corvane {
namespace {

constexpr qint64 kShowEveryMs = 25;

QString SystemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

WipeNowRun::WipeNowRun(QWidget* mainWindow, Prompt& prompt, purgewell::CPurgewellCtrl& control,
                       const ApplicationState& app, const SettingsState& prefs, JobState& job,
                       RunState& run, RunLock& runLock, JobRowsView& rows, RunHandlers& handlers,
                       LoadedReport& report, WipeNowSeams seams)
    : main_window_(mainWindow),
      prompt_(prompt),
      control_(control),
      app_(app),
      prefs_(prefs),
      job_(job),
      run_(run),
      run_lock_(runLock),
      rows_(rows),
      handlers_(handlers),
      report_(report),
      seams_(std::move(seams)) {
  if (!seams_.now) seams_.now = RunTimeText;
}

void WipeNowRun::Yield() {
  QCoreApplication::processEvents();
}

bool WipeNowRun::CheckExistence() {
  bool any = false;
  const int count = rows_.RowCount();
  for (int i = 0; i < count; ++i) {
    const JobRowView row = rows_.Row(i);
    const bool exists = ItemExists(row.isFolder() ? ItemKind::Folder : ItemKind::File, row.path);
    rows_.SetMissing(i, !exists);
    any = any || exists;
  }
  return any;
}

void WipeNowRun::WipeRows() {
  const int32_t passes = prefs_.Settings.WipePasses;
  const int count = rows_.RowCount();
  for (int i = 0; i < count; ++i) {
    const JobRowView row = rows_.Row(i);
    if (!row.missing) {
      const std::string path = PathStdString(row.path);
      partial_.clear();
      bool ok;
      if (row.isFolder()) {
        run_.ReportFolders.append(row.path);
        const bool recurse = row.subFolders == "Yes";
        if (row.mask == "*.*" && recurse) {
          ok = control_.DeleteDirectory(path, passes);
          if (ok) rows_.SetMissing(i, true);  // the folder itself is gone
        } else {
          ok = control_.DeleteFiles(path, PathStdString(row.mask), recurse ? -1 : 0, passes);
        }
      } else {
        run_.ReportFiles.append(row.path);
        ok = control_.DeleteFile(path, passes);
        if (ok) {
          rows_.SetMissing(i, true);
          rows_.SetSizeText(i, "0 Bytes");
        }
      }
      if (held_back_ && status_) status_->ShowProgress(*held_back_);
      held_back_.reset();
      // A file the call stopped in the middle of is kept under its name with
      // part of its data: the user is told so, in the row and the report.
      bool row_partial = false;
      for (const auto& [file, text] : partial_) {
        if (file == row.path && !row.isFolder()) {
          row_partial = true;
          rows_.SetPartlyOverwritten(i);
        }
        run_.ReportErrors.append(file + " - " + kPartlyOverwrittenLine + text);
      }
      if (!ok && !row_partial) {
        run_.ReportErrors.append(row.path + " - " + PathFromBytes(control_.LastErrorDescription()));
      }
    }
    Yield();
    if (run_.CancelRequested) break;
  }
}

void WipeNowRun::OnProgress(qint64 bytes, qint64 total, const QString& file) {
  const std::optional<ProgressView> view = handlers_.FileDeleteProgress(bytes, total, file);
  if (!view) return;
  // Every event counts; the window and the yield follow at most every
  // kShowEveryMs, which the eye cannot tell from every event. What was held
  // back is shown when the control's call returns.
  if (shown_.isValid() && shown_.elapsed() < kShowEveryMs) {
    held_back_ = view;
    return;
  }
  shown_.start();
  held_back_.reset();
  if (status_) status_->ShowProgress(*view);
  Yield();
}

void WipeNowRun::OnOutcome(const QString& file, int fate, const QString& reason) {
  ++(fate == static_cast<int>(purgewell::FileOutcome::Fate::Destroyed) ? destroyed_
                                                                       : not_destroyed_);
  // The control says which files it left partly overwritten under their names.
  if (fate != static_cast<int>(purgewell::FileOutcome::Fate::KeptPartly)) return;
  for (const auto& known : partial_) {
    if (known.first == file) return;
  }
  partial_.append({file, reason});
}

void WipeNowRun::Run() {
  hold_ = run_lock_.Take(RunKind::WipeNow);
  const std::optional<JobPreview> preview = Ask();
  if (!preview) return;
  Begin(*preview);
  ControlEvents events(control_);
  QObject::connect(&events, &ControlEvents::fileDeleteProgress,
                   [this](qint64 bytes, qint64 total, int, const QString& file) {
                     OnProgress(bytes, total, file);
                   });
  QObject::connect(&events, &ControlEvents::fileDeleted,
                   [this](const QString& file) { handlers_.FileDeleted(file); });
  QObject::connect(&events, &ControlEvents::fileOutcome,
                   [this](const QString& file, int fate, int, const QString& reason) {
                     OnOutcome(file, fate, reason);
                   });
  ShowProgressWindow();

  // Every row in order; a read-only entry the control reaches is given its
  // owner's write permission first, as the question's count assumed.
  control_.SetMakeWritable(true);
  handlers_.StartClock();
  WipeRows();
  if (run_.CancelRequested) run_.ReportErrors.append(kCancelLine);

  const QString report_path = app_.ReportFolder() + "Report.dat";
  const int written = Record(report_path);
  TellTheEnd(written, report_path);
}

std::optional<JobPreview> WipeNowRun::Ask() {
  // Only rows that still exist are wiped.
  if (!CheckExistence()) {
    prompt_.Ask(main_window_, Tr("No Items Found"), Tr(kNoItemsFound), PromptIcon::Information,
                PromptButtons::Ok);
    return std::nullopt;
  }
  // Asked once, with Cancel as the default: a stray Enter must destroy nothing.
  // The question says what the run will destroy, found as the run will walk.
  JobPreview preview = PreviewJob(rows_, [this] { Yield(); });
  if (prompt_.Ask(main_window_, Tr("Wipe Operation"),
                  Tr(kWipeQuestion) + "\n\n" + WipeQuestionTotals(preview), PromptIcon::Question,
                  PromptButtons::OkCancel, PromptAnswer::Cancel) != PromptAnswer::Ok) {
    return std::nullopt;
  }
  return preview;
}

void WipeNowRun::Begin(const JobPreview& preview) {
  run_.FreeSpaceRunActive = false;
  run_.CancelRequested = false;
  // The walk behind the question is the run's count: progress knows the whole.
  run_.TotalFileCount = preview.files;
  run_.TotalBytes = preview.bytes;
  run_.ReportFolders.clear();
  run_.ReportFiles.clear();
  run_.ReportErrors.clear();
  handlers_.ResetFilesProcessed();
  shown_.invalidate();
  held_back_.reset();
}

void WipeNowRun::ShowProgressWindow() {
  main_window_->hide();
  const CancelOperation cancel = [this] {
    control_.CancelCurrentOperation();
    run_.CancelRequested = true;
  };
  status_ =
      new StatusWindow(main_window_, prompt_, cancel, prefs_.Settings.ProgressBarVisualStyles != 1);
  hold_.SetFront(status_);
  status_->show();
  status_->repaint();
  status_->SetCancelEnabled(true);
  if (seams_.shown) seams_.shown(*status_);
}

int WipeNowRun::Record(const QString& reportPath) {
  // The job's last run and Report.dat.
  if (status_) status_->ShowCreatingReport();
  const QString run_time = seams_.now();
  if (!job_.CurrentJobName.isEmpty()) {
    job_.JobLastRun = run_time;
    (void)RewriteJobLastRun(app_, job_.CurrentJobName, job_.JobLastRun);  // a failure is silent
  }
  const int written = WriteReportFile(
      reportPath,
      {job_.CurrentJobName, run_time, run_.ReportFolders, run_.ReportFiles, run_.ReportErrors},
      *seams_.reportSteps);
  run_.ReportFolders.clear();
  run_.ReportFiles.clear();
  run_.ReportErrors.clear();
  // Both report files describe this run, whether or not it is viewed.
  if (written == 0) report_.Load(reportPath, prefs_.Settings.ReportFontSize);
  return written;
}

void WipeNowRun::TellTheEnd(int written, const QString& reportPath) {
  // Back to the main window, and the user told how it ended.
  const bool elsewhere = seams_.elsewhere && seams_.elsewhere();
  if (status_) status_->CloseByRun();
  main_window_->show();
  hold_.Release();  // paths handed over meanwhile are taken after the last message
  if (elsewhere && seams_.notifier != nullptr) {
    const QString ending = written != 0           ? Tr(kReportNotSavedNotice)
                           : run_.CancelRequested ? Tr(kWipeCancelledNotice)
                                                  : Tr(kWipeCompleteNotice);
    seams_.notifier->Notify(ending + "\n" + NoticeCounts(destroyed_, not_destroyed_),
                            written == 0 ? seams_.openReport : std::function<void()>());
  }
  if (written != 0) {
    // An older report must never be presented as this run's.
    prompt_.Ask(main_window_, Tr("Error"), Tr(kReportNotSaved) + "\r\n\r\n" + SystemText(written),
                PromptIcon::Exclamation, PromptButtons::Ok);
    return;
  }
  if (prompt_.Ask(main_window_, Tr("Wipe Operation"),
                  run_.CancelRequested ? Tr(kWipeCancelled) : Tr(kWipeComplete),
                  PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::No) {
    report_.Show(main_window_, prompt_, reportPath, prefs_.Settings.ReportFontSize);
  }
}

QString NoticeCounts(int64_t destroyed, int64_t notDestroyed, const QLocale& locale) {
  return Tr("Files destroyed: %1. Not destroyed: %2.")
      .arg(locale.toString(destroyed), locale.toString(notDestroyed));
}

int RewriteJobLastRun(const ApplicationState& app, const QString& jobName, const QString& lastRun,
                      ReplaceSteps& steps) {
  const QString path = app.JobPath(jobName);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.error() == QFile::OpenError ? ENOENT : EIO;
  const QByteArray old = file.readAll();
  file.close();
  // Everything after the first line stays byte for byte.
  const qsizetype end = old.indexOf('\n');
  QByteArray bytes;
  WriteQuotedValue(bytes, lastRun);
  if (end >= 0) bytes += old.mid(end + 1);
  return ReplaceFile(path, bytes, app.JobsFolder() + jobName + ".tmp", steps);
}

void ShowLastReport(QWidget* owner, const ApplicationState& app, Prompt& prompt, int fontSize,
                    LoadedReport& report) {
  const QString path = app.ReportFolder() + "Report.dat";
  const QFileInfo info(path);
  if (info.isFile() && !info.isHidden() && report.Show(owner, prompt, path, fontSize)) return;
  prompt.Ask(owner, Tr("No Report"), Tr(kNoReport), PromptIcon::Information, PromptButtons::Ok);
}

}  // namespace corvane
