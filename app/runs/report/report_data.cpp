/*
 * Writes and reads Report.dat as a sequence of quoted values, through WriteQuotedValue and
 * QuotedValueReader. SerializeReport and ParseReport are counterparts: two leading values, then
 * three lists, each opened by its marker value. WriteReportFile passes the serialized bytes to
 * ReplaceFile with a ".tmp" sibling.
 */
#include "report_data.h"

#include "data_files.h"
#include "quoted_lines.h"

namespace corvane {

QByteArray SerializeReport(const ReportData& report) {
  QByteArray out;
  // An empty name is stored as the untranslated kUntitledJob text.
  WriteQuotedValue(out, report.jobName.isEmpty() ? QString(kUntitledJob) : report.jobName);
  WriteQuotedValue(out, report.runTime);
  WriteQuotedValue(out, "[FOLDERS]");
  for (const QString& folder : report.folders) WriteQuotedValue(out, folder);
  WriteQuotedValue(out, "[FILES]");
  for (const QString& file : report.files) WriteQuotedValue(out, file);
  WriteQuotedValue(out, "[ERRORS]");
  for (const QString& error : report.errors) WriteQuotedValue(out, error);
  return out;
}

std::optional<ReportData> ParseReport(const QByteArray& bytes) {
  QuotedValueReader reader(bytes);
  ReportData report;
  const auto name = reader.Next();
  const auto time = reader.Next();
  if (!name || !time) return std::nullopt;
  report.jobName = *name;
  report.runTime = *time;
  // Whatever the third value is, it is consumed, and reading goes on into the folders list.
  reader.Next();  // "[FOLDERS]", not compared
  QStringList* section = &report.folders;
  while (const auto value = reader.Next()) {
    // A value is compared whole with the markers, so an item whose text is exactly "[FILES]" or
    // "[ERRORS]" switches the section instead of being added.
    if (*value == "[FILES]") {
      section = &report.files;
    } else if (*value == "[ERRORS]") {
      section = &report.errors;
    } else {
      section->append(*value);
    }
  }
  return report;
}

int WriteReportFile(const QString& path, const ReportData& report, ReplaceSteps& steps) {
  return ReplaceFile(path, SerializeReport(report), path + ".tmp", steps);
}

}  // namespace corvane
