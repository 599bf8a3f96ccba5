// Where a run hands its report to the report window. The report window
// (frmPrintReport) comes with its own feature; until then loading builds
// nothing and showing shows nothing.
#pragma once

#include <QString>

class QWidget;

namespace corvane {

// Builds the report window from `reportPath` without showing it (a hidden one
// from an earlier run is discarded first).
void LoadReportWindow(QWidget* owner, const QString& reportPath);
// Shows the report window modally over `owner`, built from `reportPath` when
// none is loaded.
void ShowReportWindow(QWidget* owner, const QString& reportPath);

}  // namespace corvane
