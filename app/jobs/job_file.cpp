/*
 * Turns job rows into file bytes and back, using the quoted-line writer and reader. ParseJob walks
 * the values in order, with one flag that switches from folder entries to file entries at
 * "[FILES]".
 */
#include "job_file.h"

#include "quoted_lines.h"

namespace corvane {

// Two passes put folders first whatever the list order: rows [file A, folder B] give last-run,
// [FOLDERS], B, its mask, its option, [FILES], A.
QByteArray SerializeJob(const QString& lastRun, const std::vector<JobItem>& rows) {
  QByteArray out;
  WriteQuotedValue(out, lastRun);
  WriteQuotedValue(out, "[FOLDERS]");
  for (const JobItem& row : rows) {
    if (!row.isFolder()) continue;
    WriteQuotedValue(out, row.Path);
    WriteQuotedValue(out, row.Mask);
    WriteQuotedValue(out, row.SubFolders);
  }
  WriteQuotedValue(out, "[FILES]");
  for (const JobItem& row : rows) {
    if (!row.isFolder()) WriteQuotedValue(out, row.Path);
  }
  return out;
}

std::optional<JobFileContent> ParseJob(const QByteArray& bytes) {
  QuotedValueReader reader(bytes);
  JobFileContent content;
  auto last_run = reader.Next();
  if (!last_run || !reader.Next()) return std::nullopt;
  content.lastRun = *last_run;
  bool files = false;
  while (!reader.AtEnd()) {
    const QString value = *reader.Next();
    if (value == "[FILES]") {
      files = true;
    } else if (!value.startsWith('/')) {
      // Resolved today, a relative path would name another file than the one
      // listed: the file is damaged.
      return std::nullopt;
    } else if (files) {
      content.entries.push_back({false, value, {}, {}});
    } else {
      auto mask = reader.Next();
      // Both further values must be there; a folder path at the end of the content rejects the
      // whole file.
      auto sub = mask ? reader.Next() : std::nullopt;
      if (!sub) return std::nullopt;
      content.entries.push_back({true, value, *mask, *sub});
    }
  }
  return content;
}

std::optional<QString> ReadLastRunValue(const QByteArray& bytes) {
  return QuotedValueReader(bytes).Next();
}

bool JobFileCanHold(const QString& path) {
  return !path.contains('"') && !path.contains('\n') && !path.contains('\r');
}

}  // namespace corvane
