/*
 * Owns the job list view and its model, gives the window its job command handlers, and handles the
 * list's keys, right-click menu and drops. Job-wide work (closing, reading and writing jobs,
 * command states) goes to JobSession, which calls back into this part through seams for the
 * selection, the job name and the Add Folder dialog. JobState and SettingsState are shared with
 * the session by reference. While the model reports itself locked, Enter-editing and drops are
 * refused.
 */
#include "job_list_part.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>
#include <algorithm>

#include "dropped_paths.h"
#include "folder_dialogs.h"
#include "job_dialogs.h"
#include "job_file.h"
#include "job_rows.h"
#include "native_path.h"
#include "save_dialog.h"
#include "translation.h"

namespace corvane {

JobListPart::JobListPart(const ApplicationState& app, SettingsState& prefs, JobState& job,
                         const RunLock& runLock, Prompt& prompt, CommandBars& bars, QWidget* window,
                         HelpRequests* help)
    : QObject(window),
      app_(app),
      prefs_(prefs),
      job_(job),
      prompt_(prompt),
      bars_(bars),
      window_(window),
      help_(help) {
  model_ = new JobModel(this, &runLock, &job);
  list_ = new QTableView(bars_.clientArea());
  list_->setObjectName("ListView1");
  list_->setAccessibleName(Tr("Wiping job"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setIconSize(QSize(16, 16));
  list_->verticalHeader()->hide();
  // Rows are a little taller than the text: 6 pixels above the font height.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The viewport gets the mouse and drag events, and the view itself gets keys and keyboard
  // context-menu events; eventFilter tells them apart.
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);    // its keys
  list_->setTabKeyNavigation(false);  // Tab leaves the list, as in every other list
  // Drops land on the viewport, so it accepts them too; DropOnly lets nothing be dragged out of
  // the list.
  list_->setAcceptDrops(true);
  list_->viewport()->setAcceptDrops(true);
  list_->setDragDropMode(QAbstractItemView::DropOnly);
  // The list is where the keyboard starts: Delete, Enter and Shift+F10 act on it.
  list_->setFocus(Qt::OtherFocusReason);
  // Only a single selected row that EditCommandEnabled allows opens the editor; any other
  // double-click does nothing.
  connect(list_, &QTableView::doubleClicked, this, [this] {
    if (EditCommandEnabled(*model_, SelectedRow())) EditFolderItem();
  });
  // Made last, since its seams use list_ and model_, which are made above.
  session_ = std::make_unique<JobSession>(
      app_, prefs_, job_, *model_, bars_, prompt_, window_,
      JobSession::Seams{[this] { return SelectedRow(); }, [this](int row) { SelectRow(row); },
                        [this] { return AskJobName(); },
                        [this](const QString& folder) { ShowAddFolderFor(folder); }});
}

JobListPart::~JobListPart() = default;

// AddFiles and RemoveItem change rows here rather than in the session, so their entries refresh
// the command states afterwards; AddFolder does so inside AddFolderCommand.
std::vector<std::pair<Command, std::function<void()>>> JobListPart::Commands() {
  return {
      {Command::SaveJob, [this] { SaveJobCommand(); }},
      {Command::CloseJob, [this] { session_->CloseCurrentJob(); }},
      {Command::AddFiles,
       [this] {
         AddFilesCommand();
         session_->UpdateJobCommands();
       }},
      {Command::AddFolder, [this] { AddFolderCommand(); }},
      {Command::RemoveItem,
       [this] {
         RemoveSelectedItem();
         session_->UpdateJobCommands();
       }},
      {Command::EditFolderItem, [this] { EditFolderItem(); }},
      {Command::NewJob, [this] { StartNewJob(); }},
      {Command::OpenJob, [this] { OpenJobCommand(); }},
      {Command::DeleteJob, [this] { DeleteCurrentJob(); }},
  };
}

// Starts untitled, counted as saved, with "N/A" as the last run. Arguments are first tried as a
// job to open, and otherwise added as paths.
void JobListPart::Start(const QStringList& arguments) {
  job_.CurrentJobName.clear();
  model_->MarkSaved(true);
  job_.JobLastRun = "N/A";
  session_->UpdateJobCommands();
  if (!arguments.isEmpty()) {
    job_from_command_line_ = session_->OpenJobFromCommandLine(arguments);
    if (!job_from_command_line_) session_->AddPathsFromCommandLine(arguments);
  }
}

void JobListPart::TakeArguments(const QStringList& arguments) {
  if (arguments.isEmpty()) return;
  // A job of the program's folder opens, as at start-up, after the save
  // question: a second copy never puts a job file itself on the wipe list.
  if (session_->NamesJobFile(arguments)) {
    // When CloseCurrentJob returns false, the arguments are dropped.
    if (session_->CloseCurrentJob()) session_->OpenJobFromCommandLine(arguments);
    return;
  }
  session_->AddPathsFromCommandLine(arguments);
  session_->UpdateJobCommands();
}

// The Edit command's state is brought up to date with the selection when the Actions menu opens.
void JobListPart::MenuOpening(const QString& name) {
  if (name == "mnuActions") session_->UpdateEditCommand();
}

// Geometry comes in twips (1440 per inch) and is converted at the list's DPI: at 96 DPI, 15 twips
// make a pixel, so 9000 twips wide is 600 pixels. Column widths are worked out in twips from the
// list's width, then set in pixels.
void JobListPart::ClientAreaChanged(const QRect& twips) {
  const int dpi = list_->logicalDpiX();
  list_->setGeometry(TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi),
                     TwipsToPixels(twips.width(), dpi), TwipsToPixels(twips.height(), dpi));
  const ColumnWidths widths = JobColumnWidths(PixelsToTwips(list_->width(), dpi));
  list_->setColumnWidth(JobModel::NameColumn, TwipsToPixels(widths.name, dpi));
  list_->setColumnWidth(JobModel::SizeColumn, TwipsToPixels(widths.size, dpi));
  list_->setColumnWidth(JobModel::MaskColumn, TwipsToPixels(widths.mask, dpi));
  list_->setColumnWidth(JobModel::SubFoldersColumn, TwipsToPixels(widths.subFolders, dpi));
}

bool JobListPart::MayClose() {
  return session_->CloseCurrentJob();
}

void JobListPart::ApplyGridLines(bool on) {
  list_->setShowGrid(on);
}

// Returns -1 unless exactly one row is selected: rows {2, 5} give -1, so Edit and the double-click
// act only on a single row.
int JobListPart::SelectedRow() const {
  const QList<int> rows = SelectedRows();
  return rows.size() == 1 ? rows.front() : -1;
}

QList<int> JobListPart::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows()) rows.append(index.row());
  // Ascending order matters: RemoveSelectedItem removes from the end, and the popup sits under the
  // first row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool JobListPart::ListKey(QKeyEvent* key) {
  // The keypad's Enter carries KeypadModifier, so it counts as plain too.
  const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
  if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
    // Enter edits a folder row, as a double click does; not while a run walks the rows.
    if (!model_->locked() && EditCommandEnabled(*model_, SelectedRow())) EditFolderItem();
    // Enter is swallowed even when nothing is edited, so the view does not also act on it; keys
    // answered false go on to the view.
    return true;
  }
  // The Menu key arrives as a keyboard context-menu event (below); Shift+F10 does not.
  if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
    PopupAtSelection();
    return true;
  }
  return false;
}

void JobListPart::PopupAtSelection() {
  // Under the selected row, or at the list's corner without one.
  const QList<int> rows = SelectedRows();
  QPoint where = list_->viewport()->rect().topLeft();
  if (!rows.isEmpty()) where = list_->visualRect(model_->index(rows.front(), 0)).bottomLeft();
  bars_.PopupMenuAt("mnuActions", list_->viewport()->mapToGlobal(where));
}

void JobListPart::SelectRow(int row) {
  // Rows out of range, -1 included, are ignored.
  if (row < 0 || row >= model_->size()) return;
  // That row alone, whatever keys are held now.
  const QModelIndex index = model_->index(row, 0);
  list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Keys and keyboard menu requests come from the list itself, and mouse, drag and drop events from
// its viewport; everything else passes on unchanged.
bool JobListPart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    return ListKey(static_cast<QKeyEvent*>(event));
  }
  if (watched == list_ && event->type() == QEvent::ContextMenu &&
      static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    PopupAtSelection();
    return true;
  }
  if (watched != list_->viewport()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      // Other buttons keep the view's own selection handling.
      if (press->button() != Qt::RightButton) break;
      // The menu acts on the row under the pointer, so that row is selected
      // first, unless it is one of several selected rows already.
      const QModelIndex under = list_->indexAt(press->position().toPoint());
      if (under.isValid() && !SelectedRows().contains(under.row())) SelectRow(under.row());
      bars_.PopupMenu("mnuActions");  // wherever the pointer is, at the press
      return true;
    }
    case QEvent::ContextMenu:
      return true;  // the right button's press opened it already
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // The lock state is passed along, as the drop below is also refused while locked.
      AnswerFileDrag(static_cast<QDragMoveEvent*>(event), model_->locked());
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalDroppedPaths(drop->mimeData());
      // With nothing local dropped, or a locked list, the drop is refused but still consumed.
      if (paths.isEmpty() || model_->locked()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      session_->AddDroppedPaths(paths);
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// A field of only NUL bytes, an empty one included, counts as never set, and the dialog starts
// from what the field reads. A field that is set but reads empty starts in the current folder.
// Only paths not already in the job are added, and the folder of the first chosen file is
// remembered with its slash: "/home/u/a.txt" stores "/home/u/".
void JobListPart::AddFilesCommand() {
  const QByteArray& field = prefs_.Settings.LastFilesFolder;
  const bool never_set = field.count('\0') == field.size();
  QString start = SettingsRecord::FieldValue(field);
  const QString here = CurrentFolder();
  if (start.isEmpty() && !never_set) start = here;
  const QStringList chosen =
      prompt_.OpenFiles(window_, Tr("Add Files"), start, Tr("All Files (*)"));
  // Cancelled: the wait cursor was never set, so there is nothing to restore.
  if (chosen.isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList paths;
  // Relative names are made absolute against the current folder, and RecoverLossyPath finds each
  // file's own bytes again.
  for (const QString& file : chosen) paths << RecoverLossyPath(AbsolutePath(file, here));
  for (const QString& path : paths) {
    if (!session_->IsInJob(path)) session_->AddFilePath(path);
  }
  const QString& first = paths.front();
  prefs_.Settings.LastFilesFolder =
      SettingsRecord::FieldText(first.left(first.lastIndexOf('/') + 1));
  // AfterAdding decides whether row 0 is selected after the additions.
  if (model_->AfterAdding()) SelectRow(0);
  QApplication::restoreOverrideCursor();
}

void JobListPart::AddFolderCommand() {
  ShowAddFolderFor(SettingsRecord::FieldValue(prefs_.Settings.LastFolder));
  session_->UpdateJobCommands();
}

// The sub-folder box starts checked only when LastSubFolders is 1.
void JobListPart::ShowAddFolderFor(const QString& path) {
  AddFolderDialog dialog(window_, prompt_, path, prefs_.Settings.LastSubFolders == 1, IsDriveRoot,
                         help_);
  if (dialog.exec() != QDialog::Accepted) return;
  // The tree shows names decoded by Qt: the folder's own bytes are found again.
  const QString folder = RecoverLossyPath(AbsolutePath(dialog.folder(), "/"));
  // A quote or line break in the path would read back from the job file as another path, so such a
  // folder is refused.
  if (!JobFileCanHold(folder)) {
    prompt_.Ask(window_, Tr("Error"), Tr(kUnstorablePath), PromptIcon::Exclamation,
                PromptButtons::Ok);
    return;
  }
  if (!AddFolderRow(*model_, folder, dialog.mask(), dialog.subFolders() ? "Yes" : "No")) return;
  if (model_->AfterAdding()) SelectRow(0);
  // The remembered folder and option change only once the row has been added.
  prefs_.Settings.LastFolder = SettingsRecord::FieldText(folder);
  prefs_.Settings.LastSubFolders = dialog.subFolders() ? 1 : 0;
}

void JobListPart::EditFolderItem() {
  const int row = SelectedRow();
  if (!EditCommandEnabled(*model_, row)) return;
  const JobItem& item = model_->row(row);
  EditFolderDialog dialog(window_, prompt_, item.Path, item.Mask, item.SubFolders == "Yes");
  if (dialog.exec() != QDialog::Accepted) return;
  // The job is marked unsaved only when SetFolderSettings reports a change.
  if (model_->SetFolderSettings(row, dialog.mask(), dialog.subFolders() ? "Yes" : "No")) {
    model_->MarkSaved(false);
  }
}

void JobListPart::RemoveSelectedItem() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  const QString question =
      rows.size() == 1
          ? Tr("Remove %1 from your listing?").arg(DisplayPath(model_->row(rows.front()).Path))
          : Tr("Remove the %1 selected items from your listing?").arg(rows.size());
  // Keeping the rows is the safe answer; the files themselves are never touched here.
  if (prompt_.Ask(window_, Tr("Remove Item"), question, PromptIcon::Question, PromptButtons::YesNo,
                  PromptAnswer::No) != PromptAnswer::Yes) {
    return;
  }
  // Rows {1, 4, 7} are removed as 7, 4, 1, and any one removal marks the job unsaved.
  bool removed = false;
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
    removed = model_->RemoveAt(*row) || removed;  // from the end, so no index moves
  }
  if (removed) model_->MarkSaved(false);
}

bool JobListPart::AskJobName() {
  SaveJobDialog dialog(window_, app_.JobsFolder(), prompt_);
  // An empty name counts as a cancel, and the job stays unnamed.
  if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty()) return false;
  job_.CurrentJobName = dialog.name();
  return true;
}

void JobListPart::SaveJobCommand() {
  if (job_.CurrentJobName.isEmpty()) {
    // A name the file system refuses (too long, "." or "..") ends in the write
    // error, and the job stays untitled and unsaved.
    if (AskJobName() && !session_->WriteJobFile()) job_.CurrentJobName.clear();
    session_->UpdateJobCommands();
  } else {
    session_->WriteJobFile();
  }
}

// The current job must close first. The notice shows only while HideNewJobNotice is 0, and its
// check box is stored only when OK closed it.
void JobListPart::StartNewJob() {
  if (!session_->CloseCurrentJob()) return;
  if (prefs_.Settings.HideNewJobNotice != 0) return;
  NewJobDialog notice(window_);
  if (notice.exec() == QDialog::Accepted) {
    prefs_.Settings.HideNewJobNotice = notice.doNotShowAgain() ? 1 : 0;
  }
}

void JobListPart::OpenJobCommand() {
  // The name is kept so it can be put back if closing the current job is refused.
  const QString previous = job_.CurrentJobName;
  OpenJobDialog dialog(window_, app_.JobsFolder(), job_.CurrentJobName, help_);
  if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return;
  if (!session_->CloseCurrentJob()) {
    if (!previous.isEmpty()) job_.CurrentJobName = previous;
    return;
  }
  job_.CurrentJobName = dialog.choice();
  session_->ReadJobFile();
  session_->UpdateJobCommands();
}

void JobListPart::DeleteCurrentJob() {
  if (prompt_.Ask(window_, Tr("Delete Job"),
                  Tr("Are you sure you wish to delete the currently open Job?"),
                  PromptIcon::Question, PromptButtons::OkCancel,
                  PromptAnswer::Cancel) != PromptAnswer::Ok) {
    return;
  }
  QFile::remove(app_.JobPath(job_.CurrentJobName));  // an ordinary deletion; failures ignored
  // The name is cleared and the list marked saved before CloseCurrentJob runs, so the deleted job
  // is closed as an untitled, saved one.
  job_.CurrentJobName.clear();
  model_->MarkSaved(true);
  session_->CloseCurrentJob();
}

}  // namespace corvane
