// frmPrintReport (Corvane Report): the report of the last Wipe Now run, built
// from Report.dat, in a print preview over the whole window with page
// navigation, zoom, Print and Save as PDF. Loading it also writes Report.rtf
// beside Report.dat. A run loads it hidden after every run (a hidden one from
// an earlier run is discarded); it is shown modally, and destroyed when closed.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "prompt.h"
#include "report_document.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace corvane {

class ReportWindow final : public QDialog {
  Q_OBJECT

 public:
  ReportWindow(QWidget* owner, Prompt& prompt, ReportDocument document, QString pdfFolder);
  ~ReportWindow() override;

  const ReportDocument& document() const { return document_; }
  int pageCount() const;
  int currentPage() const;

  // The tool bar's commands.
  void Print();
  void SaveAsPdf();

 private:
  void PageChanged();

  Prompt& prompt_;
  ReportDocument document_;
  QString pdf_folder_;
  std::unique_ptr<QPrinter> printer_;
  QPrintPreviewWidget* preview_;
  QLabel* page_label_;
};

// Reads `reportPath` (Report.dat), builds the document with `fontSize` and
// writes Report.rtf beside it; nothing when the file cannot be read.
std::optional<ReportDocument> LoadReportDocument(const QString& reportPath, int fontSize);

// The report of the last run: built when the run ends (and Report.rtf written),
// its window made only when it is shown. Owned by the runs of the main window.
class LoadedReport {
 public:
  // Loads the report of `reportPath` without showing it; a report loaded by an
  // earlier run is discarded.
  void Load(const QString& reportPath, int fontSize);
  // Shows the report window modally over `owner`: the loaded one, else one
  // built from `reportPath` now. The window is destroyed when it closes, and
  // the report with it. False when there was no report to show.
  bool Show(QWidget* owner, Prompt& prompt, const QString& reportPath, int fontSize);
  // The report loaded and not yet shown, if any.
  const ReportDocument* document() const { return document_ ? &*document_ : nullptr; }

 private:
  std::optional<ReportDocument> document_;
  QString folder_;
};

}  // namespace corvane
