// Report/Report.dat: what the last Wipe Now run attempted and what failed, in
// quoted lines: the job name ("Untitled Job" without one), the run time,
// "[FOLDERS]" and the folder items, "[FILES]" and the file items, "[ERRORS]"
// and the error lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "data_files.h"

namespace corvane {

struct ReportData {
  QString jobName;  // empty: an untitled job
  QString runTime;
  QStringList folders;
  QStringList files;
  QStringList errors;
};

// Stored as it stands; the report shows it in the user's language.
inline const char* kUntitledJob = QT_TRANSLATE_NOOP("Corvane", "Untitled Job");
inline const char* kCancelLine =
    "User cancelled wipe operation.  Listed items may or may not have finished processing.";

QByteArray SerializeReport(const ReportData& report);
// The reading rules: the first value is the job name, the second the run time,
// the third is dropped; then "[FILES]" and "[ERRORS]" (exact) switch sections.
// Nothing when the content ends before the run time.
std::optional<ReportData> ParseReport(const QByteArray& bytes);

// Writes `report` to `path` through a temporary file and a rename, so a failed
// write keeps the earlier report. Returns 0 or the errno value of the failure.
int WriteReportFile(const QString& path, const ReportData& report,
                    ReplaceSteps& steps = ReplaceSteps::System());

}  // namespace corvane
