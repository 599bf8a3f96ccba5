/*
 * Builds the job list's texts and rows: byte sizes and item counts as locale-aware strings, an
 * entry's size read through lstat, a path split into folder and name, and file or folder rows
 * appended to a JobModel. AddFileRow chains FileSizeOf and FormatSize with the model's icon
 * lookup, and every function here keeps no state of its own.
 */
#include "job_rows.h"

#include <sys/stat.h>

#include <QFile>

#include "native_path.h"
#include "translation.h"
namespace corvane {
namespace {

bool Stat(const QString& path, struct stat& st) {
  // lstat reports a symbolic link's own size, not its target's; an empty path returns false
  // without a system call.
  return !path.isEmpty() && ::lstat(PathBytes(path).constData(), &st) == 0;
}

QString Decimal(double value, const QLocale& locale) {
  QLocale plain = locale;
  // Works on a copy, so the caller's locale keeps its options; 1.5 becomes "1.50".
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', 2);
}

}  // namespace

QString FormatSize(uint64_t bytes, const QLocale& locale) {
  const double size = static_cast<double>(bytes);
  // 1572864 bytes fails the GB test, passes the MB test and gives 1572864 / 1024 / 1024 = 1.5, so
  // "1.50 MB".
  if (bytes >= 1073741824ull) return Decimal(size / 1024 / 1024 / 1024, locale) + " GB";
  if (bytes >= 1048576ull) return Decimal(size / 1024 / 1024, locale) + " MB";
  if (bytes >= 1024ull) return Decimal(size / 1024, locale) + " KB";
  return QString::number(bytes) + " Bytes";
}

QString FormatItemCount(int rows, const QLocale& locale) {
  if (rows == 0) return Tr("0 Items");
  if (rows == 1) return Tr("1 Item");
  QLocale grouped = locale;
  // Clearing every option turns grouping back on even when the locale omits it, so 1000 gives
  // "1,000" in English.
  grouped.setNumberOptions({});
  return Tr("%1 Items").arg(grouped.toString(rows));
}

uint64_t FileSizeOf(const QString& path) {
  struct stat st {};
  // A failed lstat gives 0, the same as an empty file.
  return Stat(path, st) ? static_cast<uint64_t>(st.st_size) : 0;
}

QString SplitPath(const QString& path, QString& folder) {
  const qsizetype slash = path.lastIndexOf('/');
  // "/a/b.txt" sets folder to "/a/" and returns "b.txt"; "/a/" returns an empty name.
  if (slash < 0) return {};
  folder = path.left(slash + 1);
  return path.mid(slash + 1);
}

bool AddFileRow(JobModel& model, const QString& path) {
  JobItem item;
  item.Path = path;
  item.SizeText = FormatSize(FileSizeOf(path));
  // Only three-letter extensions get an image of their own.
  if (path.size() >= 4 && path[path.size() - 4] == '.') {
    // "/x/data.bin" gives the key ".BIN".
    item.icon = model.icons().IconForExtension(path.trimmed().right(4).toUpper(), path);
  }
  return model.Append(std::move(item));
}

bool AddFolderRow(JobModel& model, const QString& path, const QString& mask,
                  const QString& subFolders) {
  return model.Append({path, "N/A", mask, subFolders, 1, false, false});
}

ColumnWidths JobColumnWidths(int width) {
  // Integer division: 4200 gives 2100, 600, 700, 700, which is 4100, so the columns leave some
  // width over.
  return {width / 2, width / 7, width / 6, width / 6};
}

}  // namespace corvane
