// The open job's procedures put together for the job list: each concern is a
// class of its own (job_procedures.h); the session makes them over one model
// and one state and answers for all of them. Everything runs on the
// user-interface thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app_state.h"
#include "command_surface.h"
#include "job_model.h"
#include "job_procedures.h"
#include "prompt.h"

class QWidget;

namespace corvane {

class JobSession {
 public:
  struct Seams {
    std::function<int()> selectedRow;               // -1 when no row is selected
    std::function<void(int)> selectRow;             // 0-based
    std::function<bool()> askJobName;               // Save Job dialog: true when it set a name
    std::function<void(const QString&)> addFolder;  // Add Folder dialog preset to a folder
  };

  // Takes the parts of the application state it works on.
  JobSession(const ApplicationState& app, const SettingsState& prefs, JobState& job,
             JobModel& model, CommandSurface& surface, Prompt& prompt, QWidget* owner, Seams seams);

  bool ReadJobFile() { return store_.ReadJobFile(); }
  bool WriteJobFile() { return store_.WriteJobFile(); }
  void UpdateJobCommands() { commands_.UpdateJobCommands(); }
  void UpdateEditCommand() { commands_.UpdateEditCommand(); }
  // Closes the open job, offering to save it first; false when the user
  // cancelled or a run goes (the job stays open).
  bool CloseCurrentJob() { return closer_.CloseCurrentJob(); }
  void AddDroppedPaths(const QStringList& paths) { drops_.AddDroppedPaths(paths); }
  bool AddFilePath(const QString& path) { return drops_.AddFilePath(path); }
  bool IsInJob(const QString& path) const { return drops_.IsInJob(path); }
  bool NamesJobFile(const QStringList& arguments) const {
    return command_line_.NamesJobFile(arguments);
  }
  bool OpenJobFromCommandLine(const QStringList& arguments) {
    return command_line_.OpenJobFromCommandLine(arguments);
  }
  void AddPathsFromCommandLine(const QStringList& arguments) {
    command_line_.AddPathsFromCommandLine(arguments);
  }

 private:
  JobCommandUpdater commands_;
  JobFileStore store_;
  JobCloser closer_;
  JobDrops drops_;
  JobCommandLine command_line_;
};

}  // namespace corvane
