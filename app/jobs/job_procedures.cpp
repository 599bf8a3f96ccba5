/*
 * Implements the job procedures over one shared JobModel and JobState. ComputeJobCommands derives
 * the enabled tools, the item count and the window title, and JobCommandUpdater pushes them to the
 * command surface; the other classes call it after changing the job. JobFileStore parses the job
 * file into appended rows or serializes the rows back, setting the saved flag when it succeeds.
 * JobCloser may save through the store before clearing. JobDrops and JobCommandLine add paths,
 * while a command line naming one job file opens that job instead.
 */
#include "job_procedures.h"

#include "data_files.h"
#include "job_file.h"
#include "job_rows.h"
#include "native_path.h"
#include "translation.h"

namespace corvane {

JobCommandStates ComputeJobCommands(const QString& jobName, const JobModel& model,
                                    int selectedRow) {
  // Close, Wipe Now, Preview, Remove and Save need at least one row; Delete needs only a job name,
  // so a named job with no rows can still be deleted.
  const bool rows = model.size() >= 1;
  JobCommandStates states;
  states.tools.emplace_back("mnuFileDelete", !jobName.isEmpty());
  for (const char* name : {"mnuFileClose", "WipeNow", "mnuActionsWipeNow", "Preview",
                           "mnuActionsPreview", "mnuActionsRemove", "SaveJob", "mnuFileSave"}) {
    states.tools.emplace_back(name, rows);
  }
  states.tools.emplace_back("mnuActionsEdit", EditCommandEnabled(model, selectedRow));
  states.countText = FormatItemCount(model.size());
  // An untitled job shows the bare program name.
  states.title =
      jobName.isEmpty() ? QString("Corvane") : Tr("%1 - Corvane").arg(DisplayPath(jobName));
  return states;
}

bool EditCommandEnabled(const JobModel& model, int selectedRow) {
  // The range check comes before row(), which does not check its index.
  return model.size() >= 1 && selectedRow >= 0 && selectedRow < model.size() &&
         model.row(selectedRow).isFolder();
}

void JobCommandUpdater::UpdateJobCommands() {
  const JobCommandStates states = ComputeJobCommands(job_.CurrentJobName, model_, selected_row_());
  for (const auto& [name, enabled] : states.tools) surface_.SetToolEnabled(name, enabled);
  surface_.SetPaneText("Static3", states.countText);
  surface_.SetTitle(states.title);
}

void JobCommandUpdater::UpdateEditCommand() {
  surface_.SetToolEnabled("mnuActionsEdit", EditCommandEnabled(model_, selected_row_()));
}

bool JobFileStore::ReadJobFile() {
  // Refused during a run before anything is read, so the rows the run walks by index stay as they
  // are.
  if (model_.locked()) return false;
  const auto bytes = ReadWholeFile(app_.JobPath(job_.CurrentJobName));
  const auto content = bytes ? ParseJob(*bytes) : std::nullopt;
  // An unreadable or unparsable file leaves an empty, untitled job marked saved, so closing it
  // later asks nothing.
  if (!content) {
    prompt_.Ask(owner_, Tr("Error"), Tr(kOpenJobError), PromptIcon::Exclamation, PromptButtons::Ok);
    job_.CurrentJobName.clear();
    model_.MarkSaved(true);
    model_.Clear();
    return false;
  }
  job_.JobLastRun = content->lastRun;
  for (const JobFileEntry& entry : content->entries) {
    if (entry.folder) {
      // Existence is tested before the row is added; the missing mark then goes on the last row,
      // the one just appended, which shows dimmed.
      const bool exists = ItemExists(ItemKind::Folder, entry.path);
      AddFolderRow(model_, entry.path, entry.mask, entry.subFolders);
      if (!exists) model_.SetMissing(model_.size() - 1, true);
    } else {
      const bool exists = ItemExists(ItemKind::File, entry.path);
      AddFileRow(model_, entry.path);
      if (!exists) model_.SetMissing(model_.size() - 1, true);
    }
  }
  // Set after all entries are in, so a freshly read job counts as unchanged.
  model_.MarkSaved(true);
  surface_.SetPaneText("Static2", Tr("Job: %1").arg(job_.CurrentJobName));
  return true;
}

bool JobFileStore::WriteJobFile() {
  if (job_.CurrentJobName.isEmpty()) return false;
  // The file holds one line per row and counts none: any number of rows is saved.
  if (!WriteWholeFile(app_.JobPath(job_.CurrentJobName),
                      SerializeJob(job_.JobLastRun, model_.rows()))) {
    prompt_.Ask(owner_, Tr("Error"), Tr(kSaveJobError), PromptIcon::Exclamation, PromptButtons::Ok);
    return false;
  }
  surface_.SetPaneText("Static2", Tr("Job: %1").arg(job_.CurrentJobName));
  // Only a successful write marks the job saved; after a failure the flag stays as it was.
  model_.MarkSaved(true);
  return true;
}

bool JobCloser::CloseCurrentJob() {
  if (model_.locked()) return false;  // a run walks the rows
  // The question comes only when the setting is 1, the job has changes, and it is named or has
  // rows; an untitled empty job closes silently.
  if (prefs_.Settings.PromptToSave == 1 && !job_.JobSaved &&
      (!job_.CurrentJobName.isEmpty() || model_.size() >= 1)) {
    switch (prompt_.Ask(owner_, Tr("Save"), Tr("Save the current Wiping Job?"),
                        PromptIcon::Question, PromptButtons::YesNoCancel)) {
      case PromptAnswer::Cancel:
        return false;
      case PromptAnswer::Yes:
        if (!job_.CurrentJobName.isEmpty()) {
          store_.WriteJobFile();
        } else if (ask_job_name_ && ask_job_name_()) {
          store_.WriteJobFile();
        }
        break;
      default:
        break;
    }
  }
  job_.CurrentJobName.clear();
  model_.MarkSaved(true);
  job_.JobLastRun = "N/A";
  surface_.SetPaneText("Static2", "");
  surface_.SetPaneText("Static3", "");
  // Cannot refuse here, as the lock was checked at the top.
  model_.Clear();
  commands_.UpdateJobCommands();
  return true;
}

bool JobDrops::AddFilePath(const QString& path) {
  if (!JobFileCanHold(path)) {
    prompt_.Ask(owner_, Tr("Error"), Tr(kUnstorablePath), PromptIcon::Exclamation,
                PromptButtons::Ok);
    return false;
  }
  return AddFileRow(model_, path);
}

void JobDrops::AddDroppedPaths(const QStringList& paths) {
  if (model_.locked()) return;
  for (const QString& path : paths) {
    // Compared exactly with the existing rows and skipped without a message.
    if (IsInJob(path)) continue;
    if (PathIsFolder(path)) {
      if (!JobFileCanHold(path)) {
        prompt_.Ask(owner_, Tr("Error"), Tr(kUnstorablePath), PromptIcon::Exclamation,
                    PromptButtons::Ok);
      } else if (add_folder_) {
        // With no folder callback, a dropped folder is left out.
        add_folder_(path);
      }
    } else {
      AddFilePath(path);
    }
  }
  // Whatever was added, a job with any row is marked unsaved and its first row selected; the
  // commands are refreshed either way.
  if (model_.AfterAdding()) select_row_(0);
  commands_.UpdateJobCommands();
}

bool JobCommandLine::NamesJobFile(const QStringList& arguments) const {
  if (arguments.size() != 1) return false;
  const QString& argument = arguments.front();
  // The folder is a path of this file system: compared exactly. The extension
  // is a fixed text: in any case.
  if (!argument.contains(app_.AppFolder, Qt::CaseSensitive) ||
      !argument.contains(".cvj", Qt::CaseInsensitive)) {
    return false;
  }
  // With "/opt/corvane/Jobs/home.cvj", the part after the last slash is "home.cvj", 8 characters,
  // so it counts; a bare ".cvj" (4) does not.
  return argument.mid(argument.lastIndexOf('/') + 1).size() > 4;  // a name before the extension
}

bool JobCommandLine::OpenJobFromCommandLine(const QStringList& arguments) {
  if (!NamesJobFile(arguments)) return false;
  const QString file = arguments.front().mid(arguments.front().lastIndexOf('/') + 1);
  // Cuts the last four characters as the extension: "home.cvj" becomes the job name "home". True
  // is returned whether or not the read succeeds.
  job_.CurrentJobName = file.left(file.size() - 4);
  store_.ReadJobFile();
  commands_.UpdateJobCommands();
  return true;
}

void JobCommandLine::AddPathsFromCommandLine(const QStringList& arguments) {
  QStringList paths;
  for (const QString& argument : arguments) {
    // Empty arguments are dropped; AddDroppedPaths then does the duplicate and folder handling.
    if (!argument.isEmpty()) paths << argument;
  }
  drops_.AddDroppedPaths(paths);
}

}  // namespace corvane
