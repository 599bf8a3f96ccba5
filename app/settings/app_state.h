// The application's process-wide state: one object, made before any window,
// owned by main() and handed in parts to the windows and procedures that need
// them, each taking only its own part. Everything here lives on the one
// user-interface thread; nothing is locked.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "run_lock.h"
#include "settings.h"

namespace corvane {

// The program and where its data live.
struct ApplicationState {
  QString AppFolder;  // ends with '/'; every data file lives here
  bool DuplicateInstance = false;
  bool ManagerWindowFound = false;

  QString JobsFolder() const { return AppFolder + "Jobs/"; }
  QString ReportFolder() const { return AppFolder + "Report/"; }
  QString JobPath(const QString& name) const { return JobsFolder() + name + ".cvj"; }
};

// The preferences and the window rectangle, as read from and written to the
// settings files.
struct SettingsState {
  SettingsRecord Settings;
  WindowRect Rect;
};

// The open job.
struct JobState {
  QString CurrentJobName;
  QString JobLastRun;
  bool JobSaved = false;
};

// A Wipe Now or free-space run and its report.
struct RunState {
  bool CancelRequested = false;
  int64_t TotalFileCount = 0;
  int64_t TotalBytes = 0;  // what the run's files hold, found before the question
  QStringList ReportFiles;
  QStringList ReportFolders;
  QStringList ReportErrors;
  QString WipeDrive;
  int32_t WipeDrivePasses = 0;
  QString DriveWipeError;
  bool FreeSpaceRunActive = false;
};

// The QuickWipe Bin. Whether it shreds a drop is the run lock's to say
// (RunKind::BinDrop).
struct BinState {
  bool QuickBinOpen = false;
  int16_t MainStateBeforeBin = 0;  // 0 normal, 1 minimized, 2 maximized
};

struct AppState {
  ApplicationState app;
  SettingsState prefs;
  JobState job;
  RunState run;
  BinState bin;
  RunLock runLock;  // held while a run goes
};

}  // namespace corvane
