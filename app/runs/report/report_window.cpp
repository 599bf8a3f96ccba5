#include "report_window.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data_files.h"
#include "native_path.h"
#include "themed_icon.h"
#include "translation.h"

namespace corvane {
namespace {

QAction* Tool(QToolBar* bar, const char* name, const QString& caption, const char* icon) {
  QAction* action = bar->addAction(ThemedIcon(icon, QIcon()), caption);
  action->setObjectName(name);
  action->setToolTip(QString(caption).remove('&'));
  return action;
}

}  // namespace

ReportWindow::ReportWindow(QWidget* owner, Prompt& prompt, ReportDocument document,
                           QString pdfFolder)
    : QDialog(owner),
      prompt_(prompt),
      document_(std::move(document)),
      pdf_folder_(std::move(pdfFolder)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("frmPrintReport");
  setWindowTitle(Tr("Corvane Report"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  printer_->setFullPage(true);
  printer_->setPageSize(document_.paper);
  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  preview_->setObjectName("VS1");
  preview_->setAccessibleName(Tr("Report preview"));
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { PaintReport(document_, *printer); });

  auto* bar = new QToolBar(this);
  bar->setObjectName("tbReport");
  bar->setAccessibleName(Tr("Report tools"));
  connect(Tool(bar, "cmdFirstPage", Tr("First Page"), "go-first"), &QAction::triggered, preview_,
          [this] { preview_->setCurrentPage(1); });
  connect(Tool(bar, "cmdPreviousPage", Tr("Previous Page"), "go-previous"), &QAction::triggered,
          preview_, [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
  page_label_ = new QLabel(bar);
  page_label_->setObjectName("lblPage");
  page_label_->setContentsMargins(6, 0, 6, 0);
  bar->addWidget(page_label_);
  connect(Tool(bar, "cmdNextPage", Tr("Next Page"), "go-next"), &QAction::triggered, preview_,
          [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
  connect(Tool(bar, "cmdLastPage", Tr("Last Page"), "go-last"), &QAction::triggered, preview_,
          [this] { preview_->setCurrentPage(preview_->pageCount()); });
  bar->addSeparator();
  connect(Tool(bar, "cmdZoomOut", Tr("Zoom Out"), "zoom-out"), &QAction::triggered, preview_,
          [this] { preview_->zoomOut(); });
  connect(Tool(bar, "cmdZoomIn", Tr("Zoom In"), "zoom-in"), &QAction::triggered, preview_,
          [this] { preview_->zoomIn(); });
  connect(Tool(bar, "cmdFitWidth", Tr("Fit Width"), "zoom-fit-width"), &QAction::triggered,
          preview_, [this] { preview_->fitToWidth(); });
  connect(Tool(bar, "cmdWholePage", Tr("Whole Page"), "zoom-fit-best"), &QAction::triggered,
          preview_, [this] { preview_->fitInView(); });
  bar->addSeparator();
  QAction* print = Tool(bar, "cmdPrint", Tr("&Print..."), "document-print");
  print->setShortcut(QKeySequence::Print);
  connect(print, &QAction::triggered, this, &ReportWindow::Print);
  QAction* pdf = Tool(bar, "cmdSavePdf", Tr("Save as &PDF..."), "document-save-as");
  pdf->setShortcut(QKeySequence::Save);
  connect(pdf, &QAction::triggered, this, &ReportWindow::SaveAsPdf);
  // Navigation and zoom as icons (their names in tool tips), the two commands
  // that leave the window with their captions.
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (QAction* action : {print, pdf}) {
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportWindow::PageChanged);
  // setCurrentPage does not say previewChanged: each navigation updates the indicator.
  for (const char* name : {"cmdFirstPage", "cmdPreviousPage", "cmdNextPage", "cmdLastPage"}) {
    if (auto* action = findChild<QAction*>(name)) {
      connect(action, &QAction::triggered, this, &ReportWindow::PageChanged);
    }
  }
  // As tall as a page wants, but never taller or wider than the screen it opens on.
  QSize size(820, 900);
  if (const QScreen* screen =
          owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 0.92);
  }
  resize(size);
  // The pages are drawn when the window is first shown: a run loads it hidden,
  // and most reports are never looked at.
  PageChanged();
}

ReportWindow::~ReportWindow() = default;

int ReportWindow::pageCount() const {
  return preview_->pageCount();
}

int ReportWindow::currentPage() const {
  return preview_->currentPage();
}

void ReportWindow::PageChanged() {
  page_label_->setText(QString(Tr("Page %1 of %2")).arg(preview_->currentPage()).arg(pageCount()));
}

void ReportWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setPageSize(document_.paper);  // the user may choose another in the dialog
  if (!prompt_.ChoosePrinter(this, printer)) return;
  // Printed to a file, the report is as private as the others (it lists what
  // was wiped): the file is made 0600 before the printer writes into it.
  const QString file = printer.outputFileName();
  if ((!file.isEmpty() && !WriteWholeFile(file, {})) || !PaintReport(document_, printer)) {
    prompt_.Ask(this, Tr("Print"), Tr("The report could not be printed."), PromptIcon::Exclamation,
                PromptButtons::Ok);
  }
}

void ReportWindow::SaveAsPdf() {
  const QString path = prompt_.SavePdfPath(this, Tr("Save as PDF"), pdf_folder_ + "Report.pdf");
  if (path.isEmpty()) return;
  // Painted in memory, then written as a private file (it lists what was wiped).
  QByteArray pdf;
  bool ok;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageSize(document_.paper);
    writer.setTitle(document_.title);
    writer.setCreator("Corvane");
    ok = PaintReport(document_, writer);
  }
  if (!ok || !WriteWholeFile(path, pdf)) {
    prompt_.Ask(this, Tr("Save as PDF"),
                Tr("The report could not be saved as %1.").arg(DisplayPath(path)),
                PromptIcon::Exclamation, PromptButtons::Ok);
  }
}

std::optional<ReportDocument> LoadReportDocument(const QString& reportPath, int fontSize) {
  const std::optional<QByteArray> bytes = ReadWholeFile(reportPath);
  if (!bytes) return std::nullopt;
  const std::optional<ReportData> report = ParseReport(*bytes);
  if (!report) return std::nullopt;
  ReportDocument document = BuildReportDocument(*report, fontSize, ReportLogo());
  document.paper = ReportPaperSize();
  // Report.rtf describes the same run; a failure to write it leaves the older
  // one whole and does not stop the report.
  const QString folder = QFileInfo(reportPath).absolutePath() + "/";
  (void)ReplaceFile(folder + "Report.rtf", ReportRtf(document), folder + "Report.rtf.tmp");
  return document;
}

void LoadedReport::Load(const QString& reportPath, int fontSize) {
  // The report is built (and Report.rtf written) now; the window itself, with
  // its preview, only when it is shown: most reports are never looked at, and
  // the run's window must not stall at its end.
  document_ = LoadReportDocument(reportPath, fontSize);
  folder_ = QFileInfo(reportPath).absolutePath() + "/";
}

bool LoadedReport::Show(QWidget* owner, Prompt& prompt, const QString& reportPath, int fontSize) {
  if (!document_) Load(reportPath, fontSize);
  if (!document_) return false;
  ReportWindow window(owner, prompt, std::move(*document_), folder_);
  // Closed, it is gone: showing it again loads it again.
  document_.reset();
  window.exec();
  return true;
}

}  // namespace corvane
