// The job list in the main window: the model of the open job, its view
// ListView1 in the area the bars leave free, the job procedures, and the job
// commands that exist (Save, Close).
#pragma once

#include <QObject>
#include <memory>

#include "app_state.h"
#include "command_bars.h"
#include "help_requests.h"
#include "job_model.h"
#include "job_session.h"
#include "prompt.h"
#include "window_part.h"

class QKeyEvent;
class QTableView;
class QWidget;

namespace corvane {

class JobListPart final : public QObject, public MainWindowPart {
  Q_OBJECT

 public:
  // Takes the parts of the application state the job works on; `window` owns
  // the dialogs; `bars` and `help` (may be null: no help) must outlive this part.
  // While `runLock` is held the job refuses every change.
  JobListPart(const ApplicationState& app, SettingsState& prefs, JobState& job,
              const RunLock& runLock, Prompt& prompt, CommandBars& bars, QWidget* window,
              HelpRequests* help = nullptr);
  ~JobListPart() override;

  std::vector<std::pair<Command, std::function<void()>>> Commands() override;
  void Start(const QStringList& arguments) override;
  void TakeArguments(const QStringList& arguments) override;
  void MenuOpening(const QString& name) override;
  void ClientAreaChanged(const QRect& twips) override;
  bool MayClose() override;
  void ApplyGridLines(bool on) override;

  JobModel& model() { return *model_; }
  JobSession& session() { return *session_; }
  QTableView* list() const { return list_; }
  // The one selected row; -1 when none or several are selected.
  int SelectedRow() const;
  // Every selected row, in ascending order.
  QList<int> SelectedRows() const;
  void SelectRow(int row);
  bool jobFromCommandLine() const { return job_from_command_line_; }

  // The job commands of the list.
  void AddFilesCommand();
  void AddFolderCommand();
  // frmFolder with `path` preselected; adds the row it accepts.
  void ShowAddFolderFor(const QString& path);
  void EditFolderItem();
  void RemoveSelectedItem();
  void StartNewJob();
  void OpenJobCommand();
  void DeleteCurrentJob();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SaveJobCommand();
  bool AskJobName();

  const ApplicationState& app_;
  SettingsState& prefs_;
  JobState& job_;
  Prompt& prompt_;
  CommandBars& bars_;
  QWidget* window_;
  HelpRequests* help_;
  JobModel* model_;
  QTableView* list_;
  // The list's own keys: Enter edits a folder row, Shift+F10 (like the Menu
  // key) opens the Actions menu at the selected row. True when `key` was taken.
  bool ListKey(QKeyEvent* key);
  void PopupAtSelection();
  std::unique_ptr<JobSession> session_;
  bool job_from_command_line_ = false;
};

}  // namespace corvane
