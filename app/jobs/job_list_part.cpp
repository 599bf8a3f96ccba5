#include "job_list_part.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include "job_rows.h"
#include "save_dialog.h"

namespace corvane {

JobListPart::JobListPart(const ApplicationState& app, const SettingsState& prefs, JobState& job,
                         Prompt& prompt, CommandBars& bars, QWidget* window)
    : QObject(window),
      app_(app),
      prefs_(prefs),
      job_(job),
      prompt_(prompt),
      bars_(bars),
      window_(window) {
  model_ = new JobModel(this);
  list_ = new QTableView(bars_.clientArea());
  list_->setObjectName("ListView1");
  list_->setAccessibleName("Wiping job");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->setIconSize(QSize(16, 16));
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->viewport()->installEventFilter(this);
  session_ = std::make_unique<JobSession>(
      app_, prefs_, job_, *model_, bars_, prompt_, window_,
      JobSession::Seams{[this] { return SelectedRow(); }, [this](int row) { SelectRow(row); },
                        [this] { return AskJobName(); }, nullptr});
}

JobListPart::~JobListPart() = default;

std::vector<std::pair<Command, std::function<void()>>> JobListPart::Commands() {
  return {
      {Command::SaveJob, [this] { SaveJobCommand(); }},
      {Command::CloseJob, [this] { session_->CloseCurrentJob(); }},
  };
}

void JobListPart::Start(const QStringList& arguments) {
  job_.CurrentJobName.clear();
  job_.JobSaved = true;
  job_.JobLastRun = "N/A";
  session_->UpdateJobCommands();
  if (!arguments.isEmpty()) {
    job_from_command_line_ = session_->OpenJobFromCommandLine(arguments);
    if (!job_from_command_line_) session_->AddPathsFromCommandLine(arguments);
  }
}

void JobListPart::MenuOpening(const QString& name) {
  if (name == "mnuActions") session_->UpdateEditCommand();
}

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

int JobListPart::SelectedRow() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void JobListPart::SelectRow(int row) {
  if (row < 0 || row >= model_->size()) return;
  list_->selectRow(row);
}

bool JobListPart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    bars_.PopupMenu("mnuActions");  // wherever the pointer is, at the press
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool JobListPart::AskJobName() {
  SaveJobDialog dialog(window_, app_.JobsFolder(), prompt_);
  if (dialog.exec() != QDialog::Accepted || dialog.name().isEmpty()) return false;
  job_.CurrentJobName = dialog.name();
  return true;
}

void JobListPart::SaveJobCommand() {
  if (job_.CurrentJobName.isEmpty()) {
    AskJobName();
    session_->WriteJobFile();
    session_->UpdateJobCommands();
  } else {
    session_->WriteJobFile();
  }
}

}  // namespace corvane
