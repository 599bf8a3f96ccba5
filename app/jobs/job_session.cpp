#include "job_session.h"

#include <sys/stat.h>

#include <QFile>

#include "data_files.h"
#include "job_file.h"
#include "job_rows.h"

namespace corvane {
namespace {

constexpr int kMaxRows = 32767;  // rows are counted in 16 bits when saved

}  // namespace

JobCommandStates ComputeJobCommands(const QString& jobName, const JobModel& model,
                                    int selectedRow) {
  const bool rows = model.size() >= 1;
  JobCommandStates states;
  states.tools.emplace_back("mnuFileDelete", !jobName.isEmpty());
  for (const char* name : {"mnuFileClose", "WipeNow", "mnuActionsWipeNow", "mnuActionsRemove",
                           "SaveJob", "mnuFileSave"}) {
    states.tools.emplace_back(name, rows);
  }
  states.tools.emplace_back("mnuActionsEdit", EditCommandEnabled(model, selectedRow));
  states.countText = FormatItemCount(model.size());
  return states;
}

bool EditCommandEnabled(const JobModel& model, int selectedRow) {
  return model.size() >= 1 && selectedRow >= 0 && selectedRow < model.size() &&
         model.row(selectedRow).isFolder();
}

JobSession::JobSession(const ApplicationState& app, const SettingsState& prefs, JobState& job,
                       JobModel& model, CommandSurface& surface, Prompt& prompt, QWidget* owner,
                       Seams seams)
    : app_(app),
      prefs_(prefs),
      job_(job),
      model_(model),
      surface_(surface),
      prompt_(prompt),
      owner_(owner),
      seams_(std::move(seams)) {}

bool JobSession::ReadJobFile() {
  if (model_.locked()) return false;
  const auto bytes = ReadWholeFile(app_.JobPath(job_.CurrentJobName));
  const auto content = bytes ? ParseJob(*bytes) : std::nullopt;
  if (!content) {
    prompt_.Ask(owner_, "Error", kOpenJobError, PromptIcon::Exclamation, PromptButtons::Ok);
    job_.CurrentJobName.clear();
    job_.JobSaved = true;
    model_.Clear();
    return false;
  }
  job_.JobLastRun = content->lastRun;
  for (const JobFileEntry& entry : content->entries) {
    if (entry.folder) {
      const bool exists = ItemExists(ItemKind::Folder, entry.path);
      AddFolderRow(model_, entry.path, entry.mask, entry.subFolders);
      if (!exists) model_.SetMissing(model_.size() - 1, true);
    } else {
      const bool exists = ItemExists(ItemKind::File, entry.path);
      AddFileRow(model_, entry.path);
      if (!exists) model_.SetMissing(model_.size() - 1, true);
    }
  }
  job_.JobSaved = true;
  surface_.SetPaneText("Static2", "Job: " + job_.CurrentJobName);
  return true;
}

bool JobSession::WriteJobFile() {
  if (job_.CurrentJobName.isEmpty()) return false;
  if (model_.size() > kMaxRows || !WriteWholeFile(app_.JobPath(job_.CurrentJobName),
                                                  SerializeJob(job_.JobLastRun, model_.rows()))) {
    prompt_.Ask(owner_, "Error", kSaveJobError, PromptIcon::Exclamation, PromptButtons::Ok);
    return false;
  }
  surface_.SetPaneText("Static2", "Job: " + job_.CurrentJobName);
  job_.JobSaved = true;
  return true;
}

void JobSession::UpdateJobCommands() {
  const JobCommandStates states =
      ComputeJobCommands(job_.CurrentJobName, model_, seams_.selectedRow());
  for (const auto& [name, enabled] : states.tools) surface_.SetToolEnabled(name, enabled);
  surface_.SetPaneText("Static3", states.countText);
}

void JobSession::UpdateEditCommand() {
  surface_.SetToolEnabled("mnuActionsEdit", EditCommandEnabled(model_, seams_.selectedRow()));
}

bool JobSession::CloseCurrentJob() {
  if (model_.locked()) return false;  // a run walks the rows
  if (prefs_.Settings.PromptToSave == 1 && !job_.JobSaved &&
      (!job_.CurrentJobName.isEmpty() || model_.size() >= 1)) {
    switch (prompt_.Ask(owner_, "Save", "Save the current Wiping Job?", PromptIcon::Question,
                        PromptButtons::YesNoCancel)) {
      case PromptAnswer::Cancel:
        return false;
      case PromptAnswer::Yes:
        if (!job_.CurrentJobName.isEmpty()) {
          WriteJobFile();
        } else if (seams_.askJobName && seams_.askJobName()) {
          WriteJobFile();
        }
        break;
      default:
        break;
    }
  }
  job_.CurrentJobName.clear();
  job_.JobSaved = true;
  job_.JobLastRun = "N/A";
  surface_.SetPaneText("Static2", "");
  surface_.SetPaneText("Static3", "");
  model_.Clear();
  UpdateJobCommands();
  return true;
}

bool JobSession::AddFilePath(const QString& path) {
  if (!JobFileCanHold(path)) {
    prompt_.Ask(owner_, "Error", kUnstorablePath, PromptIcon::Exclamation, PromptButtons::Ok);
    return false;
  }
  return AddFileRow(model_, path);
}

void JobSession::AddDroppedPaths(const QStringList& paths) {
  if (model_.locked()) return;
  for (const QString& path : paths) {
    if (IsInJob(path)) continue;
    if (PathIsFolder(path)) {
      if (!JobFileCanHold(path)) {
        prompt_.Ask(owner_, "Error", kUnstorablePath, PromptIcon::Exclamation, PromptButtons::Ok);
      } else if (seams_.addFolder) {
        seams_.addFolder(path);
      }
    } else {
      AddFilePath(path);
    }
  }
  if (model_.size() >= 1) {
    seams_.selectRow(0);
    job_.JobSaved = false;
  }
  UpdateJobCommands();
}

bool JobSession::NamesJobFile(const QStringList& arguments) const {
  if (arguments.size() != 1) return false;
  const QString& argument = arguments.front();
  // The folder is a path of this file system: compared exactly. The extension
  // is a fixed text: in any case.
  if (!argument.contains(app_.AppFolder, Qt::CaseSensitive) ||
      !argument.contains(".cvj", Qt::CaseInsensitive)) {
    return false;
  }
  return argument.mid(argument.lastIndexOf('/') + 1).size() > 4;  // a name before the extension
}

bool JobSession::OpenJobFromCommandLine(const QStringList& arguments) {
  if (!NamesJobFile(arguments)) return false;
  const QString file = arguments.front().mid(arguments.front().lastIndexOf('/') + 1);
  job_.CurrentJobName = file.left(file.size() - 4);
  ReadJobFile();
  UpdateJobCommands();
  return true;
}

void JobSession::AddPathsFromCommandLine(const QStringList& arguments) {
  QStringList paths;
  for (const QString& argument : arguments) {
    if (!argument.isEmpty()) paths << argument;
  }
  AddDroppedPaths(paths);
}

}  // namespace corvane
