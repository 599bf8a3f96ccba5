// The procedures that act on the open job, one class for each concern: the
// enabling of the job commands, reading and writing its file, closing it,
// adding dropped paths, and the program's command line. They share the job's
// model and state; JobSession puts them together. All on the user-interface
// thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "app_state.h"
#include "command_surface.h"
#include "job_model.h"
#include "prompt.h"

class QWidget;

namespace corvane {

struct JobCommandStates {
  std::vector<std::pair<QString, bool>> tools;  // in the order they are set
  QString countText;
  QString title;  // the main window's: the job's name first, when it has one
};

// What UpdateJobCommands sets for a job called `jobName` (empty: untitled) with
// `model`'s rows and `selectedRow` selected (-1: none).
JobCommandStates ComputeJobCommands(const QString& jobName, const JobModel& model, int selectedRow);
// Whether "Edit Folder Item" applies: a row is selected and it is a folder item.
bool EditCommandEnabled(const JobModel& model, int selectedRow);

// The job commands enabled to match the job.
class JobCommandUpdater {
 public:
  JobCommandUpdater(const JobState& job, const JobModel& model, CommandSurface& surface,
                    std::function<int()> selectedRow)
      : job_(job), model_(model), surface_(surface), selected_row_(std::move(selectedRow)) {}
  void UpdateJobCommands();
  void UpdateEditCommand();

 private:
  const JobState& job_;
  const JobModel& model_;
  CommandSurface& surface_;
  std::function<int()> selected_row_;
};

// The job file of CurrentJobName, read into the rows and written from them.
class JobFileStore {
 public:
  JobFileStore(const ApplicationState& app, JobState& job, JobModel& model, CommandSurface& surface,
               Prompt& prompt, QWidget* owner)
      : app_(app), job_(job), model_(model), surface_(surface), prompt_(prompt), owner_(owner) {}
  bool ReadJobFile();
  bool WriteJobFile();

 private:
  const ApplicationState& app_;
  JobState& job_;
  JobModel& model_;
  CommandSurface& surface_;
  Prompt& prompt_;
  QWidget* owner_;
};

// Closing the open job, offering to save it first.
class JobCloser {
 public:
  JobCloser(const SettingsState& prefs, JobState& job, JobModel& model, CommandSurface& surface,
            Prompt& prompt, QWidget* owner, JobFileStore& store, JobCommandUpdater& commands,
            std::function<bool()> askJobName)
      : prefs_(prefs),
        job_(job),
        model_(model),
        surface_(surface),
        prompt_(prompt),
        owner_(owner),
        store_(store),
        commands_(commands),
        ask_job_name_(std::move(askJobName)) {}
  // False when the user cancelled or a run goes (the job stays open).
  bool CloseCurrentJob();

 private:
  const SettingsState& prefs_;
  JobState& job_;
  JobModel& model_;
  CommandSurface& surface_;
  Prompt& prompt_;
  QWidget* owner_;
  JobFileStore& store_;
  JobCommandUpdater& commands_;
  std::function<bool()> ask_job_name_;
};

// Paths dropped on the job list (and handed in by a command line).
class JobDrops {
 public:
  JobDrops(JobModel& model, Prompt& prompt, QWidget* owner, JobCommandUpdater& commands,
           std::function<void(int)> selectRow, std::function<void(const QString&)> addFolder)
      : model_(model),
        prompt_(prompt),
        owner_(owner),
        commands_(commands),
        select_row_(std::move(selectRow)),
        add_folder_(std::move(addFolder)) {}
  // Adds `paths` in order: a folder through the Add Folder dialog, anything else
  // as a file row; paths already in the job are skipped without a message.
  void AddDroppedPaths(const QStringList& paths);
  // Adds a file row unless the path cannot be kept in a job file (then says so).
  bool AddFilePath(const QString& path);
  // Whether `path` is a row's path already (compared exactly).
  bool IsInJob(const QString& path) const { return model_.Contains(path); }

 private:
  JobModel& model_;
  Prompt& prompt_;
  QWidget* owner_;
  JobCommandUpdater& commands_;
  std::function<void(int)> select_row_;
  std::function<void(const QString&)> add_folder_;
};

// The program's arguments: one job file of the Jobs folder opens that job;
// anything else is a list of paths to add.
class JobCommandLine {
 public:
  JobCommandLine(const ApplicationState& app, JobState& job, JobFileStore& store,
                 JobCommandUpdater& commands, JobDrops& drops)
      : app_(app), job_(job), store_(store), commands_(commands), drops_(drops) {}
  // Whether `arguments` name a job file of the program's folder.
  bool NamesJobFile(const QStringList& arguments) const;
  // Opens that job (returns true), or returns false when they name none.
  bool OpenJobFromCommandLine(const QStringList& arguments);
  void AddPathsFromCommandLine(const QStringList& arguments);

 private:
  const ApplicationState& app_;
  JobState& job_;
  JobFileStore& store_;
  JobCommandUpdater& commands_;
  JobDrops& drops_;
};

inline const char* kOpenJobError = QT_TRANSLATE_NOOP(
    "Corvane", "An error was encountered trying to open the existing Corvane Job.");
inline const char* kSaveJobError = QT_TRANSLATE_NOOP(
    "Corvane",
    "An error was encountered trying to save the current wiping job.  Ensure that Corvane was "
    "installed with the proper permissions to create a Jobs sub folder under the main folder and "
    "can write files within the folder.");
inline const char* kUnstorablePath = QT_TRANSLATE_NOOP(
    "Corvane",
    "The path cannot be added to the wiping job because its name contains a double quote or a "
    "line break.");

}  // namespace corvane
