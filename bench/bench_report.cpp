// How long the report of a large run keeps the window's thread busy: a
// Report.dat of --entries entries (a third each folders, files and errors) read,
// laid out in pages, written as Report.rtf, and the report window built with its
// preview of every page; offscreen.
//
//   bench_report [--entries N]     (default 10000)
#include <QApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_support.h"
#include "report_data.h"
#include "report_document.h"
#include "report_window.h"
#include "scripted_prompt.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int entries = 10000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--entries") == 0) entries = std::atoi(argv[i + 1]);
  }
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  corvane::ReportData report{"Weekly", "12/12/26 1:00:00 PM", {}, {}, {}};
  for (int i = 0; i < entries; ++i) {
    const QString path = QString("/home/user/Documents/project %1/file %2.odt").arg(i / 100).arg(i);
    (i % 3 == 0   ? report.folders
     : i % 3 == 1 ? report.files
                  : report.errors)
        << (i % 3 == 2 ? path + " - Operation not permitted" : path);
  }
  if (corvane::WriteReportFile(folder + "Report.dat", report) != 0) return 1;

  std::optional<corvane::ReportDocument> document;
  const bench::Measure load =
      bench::Time([&] { document = corvane::LoadReportDocument(folder + "Report.dat", 10); });
  if (!document) return 1;
  int pages = 0;
  const bench::Measure layout = bench::Time([&] {
    QPdfWriter writer(folder + "layout.pdf");
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    pages = static_cast<int>(corvane::LayoutReport(*document, writer).size());
  });
  corvane::ScriptedPrompt prompt;
  int preview_pages = 0;
  const bench::Measure window = bench::Time([&] {
    corvane::ReportWindow shown(nullptr, prompt, *document, folder);
    shown.show();  // the preview draws its pages when first shown
    QApplication::processEvents();
    preview_pages = shown.pageCount();
  });
  std::printf("report of %d entries, %d pages (preview %d)\n", entries, pages, preview_pages);
  std::printf("read Report.dat, build, write Report.rtf: %7.3f s\n", load.seconds);
  std::printf("lay out the pages:                         %7.3f s\n", layout.seconds);
  std::printf("report window shown with its preview:      %7.3f s\n", window.seconds);
  return 0;
}
