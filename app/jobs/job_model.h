// The open wiping job: one ordered sequence of rows, shown by the job list.
// There is no other copy of the job; saving writes these rows, Wipe Now walks
// them, opening a job appends to them.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QString>
#include <vector>

#include "app_state.h"
#include "job_rows_view.h"
#include "run_lock.h"

namespace corvane {

struct JobItem {
  QString Path;
  QString SizeText;
  QString Mask;
  QString SubFolders;
  int icon = 2;  // index into the job's image list (1 folder, 2 document, ...)
  bool missing = false;
  bool partlyOverwritten = false;  // a run stopped midway through its overwrite

  bool isFolder() const { return IsFolderItem(SubFolders); }
};

// The job's image list: 1 a folder, 2 a plain document, then one image per
// three-letter file extension met, kept for the whole run.
class IconCache {
 public:
  IconCache();
  // The image for files whose last four characters, upper-cased, are `key`
  // (".DOC"); made from the desktop's icon theme at the first file of that kind.
  int IconForExtension(const QString& key, const QString& path);
  QIcon icon(int index) const;
  int count() const { return static_cast<int>(images_.size()); }

 private:
  std::vector<QIcon> images_;  // index 0 unused, so indexes start at 1
  std::vector<QString> keys_;  // full file paths; the built-in images have none
};

class JobModel final : public QAbstractTableModel, public JobRowsView {
  Q_OBJECT

 public:
  enum Column { NameColumn, SizeColumn, MaskColumn, SubFoldersColumn, ColumnCount };

  // While `runLock` (may be null) is held the rows stay as they are: a run walks
  // them by index. Only the run's own marks change then.
  // `job` (may be null) holds the job's saved flag, which only the model writes.
  explicit JobModel(QObject* parent = nullptr, const RunLock* runLock = nullptr,
                    JobState* job = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<JobItem>& rows() const { return rows_; }
  const JobItem& row(int i) const { return rows_[static_cast<size_t>(i)]; }
  int size() const { return static_cast<int>(rows_.size()); }
  // Changes of the job; each refuses (returns false) while a run goes.
  bool Append(JobItem item);
  bool RemoveAt(int i);
  bool Clear();
  // A folder item's mask and sub-folder option; its path, size and icon stay.
  bool SetFolderSettings(int i, const QString& mask, const QString& subFolders);
  bool locked() const { return run_lock_ != nullptr && run_lock_->held(); }

  // The saved flag (JobSaved): set when the job was read or written, cleared
  // when the user changed it.
  void MarkSaved(bool saved);
  // After the user added items: a job with rows is unsaved, and its first row
  // is the one to select. True when there is a first row to select.
  bool AfterAdding();

  // The run's marks.
  void SetMissing(int i, bool missing) override;
  void SetSizeText(int i, const QString& text) override;
  void SetPartlyOverwritten(int i) override;

  // JobRowsView.
  int RowCount() const override { return size(); }
  JobRowView Row(int i) const override;
  // Whether a row's Path is exactly `path` (Linux names are case-sensitive); in
  // constant time, so adding many paths one by one stays linear.
  bool Contains(const QString& path) const { return path_rows_.contains(path); }

  IconCache& icons() { return icons_; }

 private:
  std::vector<JobItem> rows_;
  // How many rows have each path (a job file may list one twice).
  QHash<QString, int> path_rows_;
  IconCache icons_;
  const RunLock* run_lock_;
  JobState* job_;
};

}  // namespace corvane
