/*
 * Backs the job list with a table model over a vector of job rows, plus an image cache that hands
 * out icon indexes. Changes the user makes (Append, RemoveAt, Clear, SetFolderSettings) are
 * refused while the run lock is held. The run's marks (missing, size text, partly overwritten)
 * always go through and repaint the whole row. A per-path count in a hash is kept in step with the
 * vector on every insert, removal and reset, so Contains needs no scan. data() turns each row into
 * text, tooltip, icon and colour, taking icons from IconCache, which falls back to the plain
 * document image.
 */
#include "job_model.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include "native_path.h"
#include "translation.h"

namespace corvane {
namespace {

// An icon of our own for when the desktop's theme has none.
QIcon DrawnIcon(const QColor& color, bool folder) {
  // A transparent 16x16 canvas, so only the drawn shape shows; the outline is a darker shade of
  // the fill colour.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(color.darker());
  painter.setBrush(color);
  // A folder is a 14x10 body with a 6x2 tab on its top-left edge; a document is a tall 10x14
  // sheet.
  if (folder) {
    painter.drawRect(1, 4, 14, 10);
    painter.drawRect(1, 2, 6, 2);
  } else {
    painter.drawRect(3, 1, 10, 14);
  }
  return QIcon(pixmap);
}

}  // namespace

// Filled in this order so the folder image lands at index 1 and the document image at 2, matching
// JobItem's icon numbers; their empty keys keep IconForExtension from ever matching them.
IconCache::IconCache() {
  images_.push_back({});
  keys_.push_back({});
  images_.push_back(QIcon::fromTheme("folder", DrawnIcon(QColor(240, 200, 80), true)));
  keys_.push_back({});
  images_.push_back(QIcon::fromTheme("text-x-generic", DrawnIcon(Qt::white, false)));
  keys_.push_back({});
}

// Compares the last four characters of each stored path, upper-cased, with `key`: a stored
// "/home/a/Notes.doc" gives ".DOC" and its image is reused. Only on a miss is a new image
// appended, so each extension costs one theme lookup.
int IconCache::IconForExtension(const QString& key, const QString& path) {
  for (int i = 1; i < count(); ++i) {
    const QString& k = keys_[static_cast<size_t>(i)];
    if (!k.isEmpty() && k.right(4).toUpper() == key) return i;
  }
  // The name "file" plus the lower-cased extension, matched by extension only, lets the MIME
  // database pick an icon without any file existing; the theme falls back to the generic icon,
  // then to the document image.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile("file" + key.toLower(), QMimeDatabase::MatchExtension);
  QIcon icon =
      QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), images_[2]));
  images_.push_back(icon);
  keys_.push_back(path);
  // The new image is the last one, so its index is the count minus one.
  return count() - 1;
}

QIcon IconCache::icon(int index) const {
  // Index 0 and anything out of range show as the plain document image.
  if (index < 1 || index >= count()) return images_[2];
  return images_[static_cast<size_t>(index)];
}

JobModel::JobModel(QObject* parent, const RunLock* runLock, JobState* job)
    : QAbstractTableModel(parent), run_lock_(runLock), job_(job) {}

void JobModel::MarkSaved(bool saved) {
  if (job_ != nullptr) job_->JobSaved = saved;
}

bool JobModel::AfterAdding() {
  if (size() < 1) return false;
  MarkSaved(false);
  return true;
}

int JobModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : size();
}

int JobModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= size()) return {};
  const JobItem& item = row(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case NameColumn:
          return DisplayPath(item.Path);
        case SizeColumn:
          // A partly overwritten row shows its warning text in place of the size.
          return item.partlyOverwritten ? Tr(kPartlyOverwrittenSize) : item.SizeText;
        case MaskColumn:
          return item.Mask;
        case SubFoldersColumn:
          // Stored as "Yes" or "No"; shown in the user's language.
          return item.SubFolders == "Yes"  ? Tr("Yes")
                 : item.SubFolders == "No" ? Tr("No")
                                           : item.SubFolders;
      }
      return {};
    case Qt::ToolTipRole:
      if (item.partlyOverwritten) return Tr(kPartlyOverwrittenTip);
      return {};
    case Qt::DecorationRole:
      // Only the name column carries an icon; a partly overwritten row gets the warning icon
      // whatever its kind.
      if (index.column() != NameColumn) return {};
      if (item.partlyOverwritten) {
        return QIcon::fromTheme("dialog-warning",
                                QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
      }
      if (item.missing) {
        // Dimmed, as the whole row is.
        return QIcon(icons_.icon(item.icon).pixmap(16, 16, QIcon::Disabled));
      }
      return icons_.icon(item.icon);
    case Qt::ForegroundRole:
      if (item.partlyOverwritten) return QBrush(QColor(0xC0, 0x20, 0x20));
      if (item.missing) return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      return {};
  }
  return {};
}

QVariant JobModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn:
      return Tr("Name & Location");
    case SizeColumn:
      return Tr("Size");
    case MaskColumn:
      return Tr("Folder Mask");
    case SubFoldersColumn:
      return Tr("Sub Folders");
  }
  return {};
}

bool JobModel::Append(JobItem item) {
  if (locked()) return false;
  // The path's count rises together with the vector, inside the begin/end pair, so views see one
  // new row at the end.
  beginInsertRows({}, size(), size());
  ++path_rows_[item.Path];
  rows_.push_back(std::move(item));
  endInsertRows();
  return true;
}

bool JobModel::RemoveAt(int i) {
  if (locked() || i < 0 || i >= size()) return false;
  beginRemoveRows({}, i, i);
  const auto counted = path_rows_.find(row(i).Path);
  // The path's entry goes only when its last row goes, so a path listed twice is still contained
  // after one removal.
  if (--counted.value() == 0) path_rows_.erase(counted);
  rows_.erase(rows_.begin() + i);
  endRemoveRows();
  return true;
}

bool JobModel::Clear() {
  if (locked()) return false;
  beginResetModel();
  rows_.clear();
  path_rows_.clear();
  endResetModel();
  return true;
}

void JobModel::SetMissing(int i, bool missing) {
  // No lock check: these marks are what a run writes while it holds the lock. The whole row is
  // repainted because icon and colour depend on the flags.
  if (i < 0 || i >= size()) return;
  rows_[static_cast<size_t>(i)].missing = missing;
  emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

void JobModel::SetSizeText(int i, const QString& text) {
  if (i < 0 || i >= size()) return;
  rows_[static_cast<size_t>(i)].SizeText = text;
  emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

bool JobModel::SetFolderSettings(int i, const QString& mask, const QString& subFolders) {
  // An out-of-range index or a held lock gives false and leaves the row unchanged.
  if (locked() || i < 0 || i >= size()) return false;
  rows_[static_cast<size_t>(i)].Mask = mask;
  rows_[static_cast<size_t>(i)].SubFolders = subFolders;
  emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
  return true;
}

void JobModel::SetPartlyOverwritten(int i) {
  if (i < 0 || i >= size()) return;
  rows_[static_cast<size_t>(i)].partlyOverwritten = true;
  emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
}

// Unchecked like row(): `i` must lie in 0..size()-1.
JobRowView JobModel::Row(int i) const {
  const JobItem& item = row(i);
  return {item.Path, item.SizeText, item.Mask, item.SubFolders, item.missing};
}

}  // namespace corvane
