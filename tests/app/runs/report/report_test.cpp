// The report of a run: the document in pages, Report.rtf read back by unrtf, a
// PDF saved from the report window read back by pdftotext, and the window as
// a run and View Last Report open it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "app_test_support.h"
#include "data_files.h"
#include "job_rows.h"
#include "quoted_lines.h"
#include "report_data.h"
#include "report_document.h"
#include "report_window.h"

namespace corvane::testing {
namespace {

using ::testing::HasSubstr;

// The pages as texts: "header:TITLE|N", "bold:TEXT", "line:TEXT", "bar:#rrggbb:TEXT".
std::vector<QStringList> PageTexts(const ReportDocument& document, const QString& pdfPath) {
  // The PDF writer is the device that LayoutReport measures the pages against.
  QPdfWriter writer(pdfPath);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  std::vector<QStringList> pages;
  for (const ReportPage& page : LayoutReport(document, writer)) {
    QStringList texts;
    for (const PlacedItem& item : page) {
      // Each placed item becomes one tagged string, so a whole page compares as a QStringList. A
      // bar carries its fill as #rrggbb from QColor::name.
      switch (item.kind) {
        case PlacedItem::Kind::Header:
          texts << "header:" + item.text + "|" + QString::number(item.number);
          break;
        case PlacedItem::Kind::Line:
          texts << (item.bold ? "bold:" : "line:") + item.text;
          break;
        case PlacedItem::Kind::Bar:
          texts << "bar:" + QColor(item.fill).name() + ":" + item.text;
          break;
        case PlacedItem::Kind::Logo:
          texts << "logo";
          break;
      }
    }
    pages.push_back(texts);
  }
  return pages;
}

// Entries("/f/", 3) gives "/f/1", "/f/2", "/f/3", numbered from 1.
QStringList Entries(const QString& prefix, int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << prefix + QString::number(i);
  return out;
}

TEST(ReportDocumentTest, SectionsAndPagesAsTheLoadStepsBuildThem) {
  TempDir dir;
  const QString pdf = Q(dir / "layout.pdf");
  struct Case {
    const char* what;
    ReportData report;
    QStringList firstPage;  // the first page, after its header and the logo
  };
  // After the header and the logo, each first page holds three blank lines and the bold title
  // "Corvane Report - job - time". Then come blue bars for folders and for files and a red bar for
  // errors. Each bar is followed by a blank line and its entries, or a "No ... were ..." sentence
  // when there are none. A cancelled run lists kCancelLine after its real errors.
  const Case cases[] = {
      {"an untitled job without folders or errors",
       {"", "T1", {}, {"/data/a.txt"}, {}},
       {"line:", "line:", "line:", "bold:Corvane Report - Untitled Job - T1",
        "bar:#0000ff:Folders Included In Operation:", "line:",
        "line:No folders were included in current operation.",
        "bar:#0000ff:Individual Files Included In Operation:", "line:", "line:/data/a.txt",
        "line:", "bar:#ff0000:Errors During Operation:", "line:",
        "line:No errors were encountered in current operation."}},
      {"a cancelled run",
       {"Weekly", "T2", {"/data/f"}, {}, {"/data/f - Input/output error", kCancelLine}},
       {"line:", "line:", "line:", "bold:Corvane Report - Weekly - T2",
        "bar:#0000ff:Folders Included In Operation:", "line:", "line:/data/f",
        "line:", "bar:#0000ff:Individual Files Included In Operation:", "line:",
        "line:No individual files were included in current operation.",
        "bar:#ff0000:Errors During Operation:", "line:", "line:/data/f - Input/output error",
        QString("line:") + kCancelLine, "line:"}},
      {"names holding line breaks and controls stay one line each",
       {"Job\r\nFake",
        "T3",
        {},
        {"/d/x\r\n/etc/never-listed",
         "/d/\xe2\x80\xae"
         "cod.exe"},
        {}},
       {"line:", "line:", "line:", "bold:Corvane Report - Job\\015\\012Fake - T3",
        "bar:#0000ff:Folders Included In Operation:", "line:",
        "line:No folders were included in current operation.",
        "bar:#0000ff:Individual Files Included In Operation:", "line:",
        "line:/d/x\\015\\012/etc/never-listed", "line:/d/\\342\\200\\256cod.exe",
        "line:", "bar:#ff0000:Errors During Operation:", "line:",
        "line:No errors were encountered in current operation."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReportDocument document = BuildReportDocument(c.report, 10, ReportLogo());
    const std::vector<QStringList> pages = PageTexts(document, pdf);
    ASSERT_EQ(pages.size(), 1u);
    // The header uses the same escaped form of the name as the lines, or "Untitled Job" for an
    // empty name.
    const QString job = c.report.jobName.isEmpty() ? "Untitled Job" : VisibleText(c.report.jobName);
    EXPECT_EQ(pages[0][0], "header:Corvane Report - " + job + "|1");
    EXPECT_EQ(pages[0][1], "logo");
    EXPECT_EQ(pages[0].mid(2), c.firstPage);
  }

  // 300 entries: several pages, each with its header and its own number, every
  // entry once and in order.
  ReportData big{"", "T3", Entries("/folder/", 100), Entries("/file/", 100),
                 Entries("/error/", 100)};
  // No logo is passed here, so every page holds only its header before the entries. The "line:/"
  // filter keeps only entries, and mid(5) strips "line:".
  const std::vector<QStringList> pages = PageTexts(BuildReportDocument(big, 10, {}), pdf);
  ASSERT_GT(pages.size(), 3u);
  QStringList lines;
  for (size_t p = 0; p < pages.size(); ++p) {
    // Each page repeats the title with its own 1-based number. The gathered entries must then
    // equal all 300 once, in section order.
    EXPECT_EQ(pages[p][0], "header:Corvane Report - Untitled Job|" + QString::number(p + 1));
    for (const QString& text : pages[p].mid(1)) {
      if (text.startsWith("line:/")) lines << text.mid(5);
    }
  }
  EXPECT_EQ(lines, Entries("/folder/", 100) + Entries("/file/", 100) + Entries("/error/", 100));
}

// Runs `program` with `arguments` in `folder`; its standard output, or nothing
// when it failed.
std::optional<QString> RunTool(const QString& program, const QStringList& arguments,
                               const QString& folder) {
  // Runs the tool in `folder` with the system environment. Any nonzero status counts as failure
  // and yields nullopt.
  const ProgramRun run =
      RunProgram(program, arguments, QProcessEnvironment::systemEnvironment(), folder);
  if (run.status != 0) return std::nullopt;
  return run.out;
}

TEST(ReportRtfTest, UnrtfReadsBackEveryTextInOrder) {
  if (QStandardPaths::findExecutable("unrtf").isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  TempDir dir;
  const QString folder = Q(dir.path()) + "/";
  // The u-umlaut, the braces and the backslash all need escaping in RTF, so this name exercises
  // each of them in one path.
  const QString odd = "/home/j\u00fcrgen/{draft} \\old";
  ASSERT_EQ(WriteReportFile(folder + "Report.dat",
                            {"Weekly", "12/12/26 1:00:00 PM", {odd}, {}, {odd + " - Busy"}}),
            0);
  // Loading the report also writes Report.rtf beside Report.dat, and the next lines expect no
  // Report.rtf.tmp to remain.
  ASSERT_TRUE(LoadReportDocument(folder + "Report.dat", 12));
  const std::optional<QByteArray> rtf = ReadWholeFile(folder + "Report.rtf");
  ASSERT_TRUE(rtf);
  EXPECT_FALSE(QFile::exists(folder + "Report.rtf.tmp"));

  const std::optional<QString> text = RunTool("unrtf", {"--text", "Report.rtf"}, folder);
  ASSERT_TRUE(text);
  // `at` moves past each match, so the texts must appear in this order and not merely somewhere.
  qsizetype at = 0;
  for (const QString& expected :
       {QString("Corvane Report - Weekly - 12/12/26 1:00:00 PM"),
        QString("Folders Included In Operation:"), QString("/{draft} \\old"),
        QString("Individual Files Included In Operation:"),
        QString("No individual files were included in current operation."),
        QString("Errors During Operation:"), QString("/{draft} \\old - Busy")}) {
    const qsizetype found = text->indexOf(expected, at);
    EXPECT_GE(found, 0) << expected.toStdString() << " after " << at;
    if (found >= 0) at = found + expected.size();
  }
  const std::optional<QString> html = RunTool("unrtf", {"--html", "Report.rtf"}, folder);
  ASSERT_TRUE(html);
  EXPECT_THAT(html->toStdString(),
              HasSubstr("<b>Corvane Report - Weekly - 12/12/26 1:00:00 PM</b>"));
  EXPECT_THAT(html->toStdString(), HasSubstr("j&uuml;rgen/{draft} \\old"));
  // Two blue bars (folders, files) and one red bar (errors), all three with white text.
  EXPECT_EQ(html->count("background:#0000ff\">"), 2);
  EXPECT_EQ(html->count("background:#ff0000\">Errors During Operation:"), 1);
  EXPECT_EQ(html->count("<font color=\"#ffffff\">"), 3);
  // What unrtf does not show: the colour table and the page header's field.
  const std::string raw = rtf->toStdString();
  // The colour table lists blue, red and white after the empty default entry. Bars refer to
  // colours by their position in this table.
  EXPECT_THAT(raw, HasSubstr("{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;"
                             "\\red255\\green255\\blue255;}"));
  EXPECT_THAT(raw, HasSubstr("{\\header "));
  // The page header holds the title, a tab and a PAGE field, so each printed page numbers itself.
  // \fs counts half-points, so font size 12 appears as \fs24.
  EXPECT_THAT(raw, HasSubstr("Corvane Report - Weekly\\tab {\\field{\\*\\fldinst PAGE}"));
  EXPECT_THAT(raw, HasSubstr("\\fs24 "));
  EXPECT_THAT(raw, HasSubstr("{\\pict\\pngblip"));
}

class ReportWindowTest : public ::testing::Test {
 protected:
  // A PDF of `report` saved through the window at `fontSize`; its pages' text.
  QStringList PdfPages(const ReportData& report, int fontSize) {
    const QString folder = Q(dir.path()) + "/";
    EXPECT_EQ(WriteReportFile(folder + "Report.dat", report), 0);
    std::optional<ReportDocument> document = LoadReportDocument(folder + "Report.dat", fontSize);
    EXPECT_TRUE(document);
    ReportWindow window(nullptr, prompt, std::move(*document), folder);
    const QString pdf = folder + "out" + QString::number(fontSize) + ".pdf";
    prompt.pdfPaths = {pdf};
    window.findChild<QAction*>("cmdSavePdf")->trigger();
    EXPECT_EQ(prompt.dialogs.back().start, folder + "Report.pdf");
    const std::optional<QString> text = RunTool("pdftotext", {"-layout", pdf, "-"}, folder);
    EXPECT_TRUE(text);
    QStringList pages = text ? text->split('\f') : QStringList();
    // The form feed after the last page leaves an empty final piece, which is dropped.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }
  TempDir dir;
  ScriptedPrompt prompt;
};

TEST_F(ReportWindowTest, PdfCarriesTheHeaderAndPageNumberOnEveryPage) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  const ReportData report{"Weekly", "T", Entries("/folder/", 60), Entries("/file/", 60),
                          Entries("/error/", 60)};
  const QStringList small = PdfPages(report, 8);
  const QStringList large = PdfPages(report, 12);
  ASSERT_GT(small.size(), 1);
  EXPECT_GT(large.size(), small.size());  // larger type, fewer lines a page
  for (const QStringList& pages : {small, large}) {
    for (qsizetype p = 0; p < pages.size(); ++p) {
      // The first non-empty line of each page with spacing collapsed: for page 2 this is "Corvane
      // Report - Weekly 2".
      const QString first = pages[p].trimmed().section('\n', 0, 0).simplified();
      EXPECT_EQ(first, "Corvane Report - Weekly " + QString::number(p + 1));
    }
  }
  // The very last entry is present, so nothing is lost at a page break.
  EXPECT_THAT(small.join("").toStdString(), HasSubstr("/error/60"));
}

// A path copied from the PDF is the path: no "fi" or "ffl" ligature turns
// its letters into one character that matches no file.
TEST_F(ReportWindowTest, PdfPathsHoldNoLigatures) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  // "office" holds ffi, "final" and "profile" hold fi, and "affluent" holds ffl: each a sequence a
  // font could replace with a ligature.
  const QString path = "/home/user/office/final-profile affluent.txt";
  const ReportData report{"Weekly", "T", {}, {path}, {}};
  const QString text = PdfPages(report, 10).join("");
  EXPECT_THAT(text.toStdString(), HasSubstr(path.toStdString()));
  // U+FB00 to U+FB04 are the ff, fi, fl, ffi and ffl ligature characters.
  for (const QChar ligature :
       {QChar(0xFB00), QChar(0xFB01), QChar(0xFB02), QChar(0xFB03), QChar(0xFB04)}) {
    EXPECT_FALSE(text.contains(ligature)) << static_cast<int>(ligature.unicode());
  }
}

// Report.rtf, the PDF and the printout are laid out on one paper: the
// printer's, or the locale's (Letter in the US, A4 elsewhere).
TEST_F(ReportWindowTest, RtfAndPdfShareOnePaperSize) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  }
  struct Case {
    QPageSize::PageSizeId paper;
    const char* rtf;
    const char* pdf;
  };
  // RTF measures paper in twips (1440 per inch): Letter is 8.5 × 1440 = 12240 wide and 11 × 1440 =
  // 15840 high. pdfinfo prints the size name in parentheses.
  for (const Case& c : {Case{QPageSize::A4, "\\paperw11906\\paperh16838", "(A4)"},
                        Case{QPageSize::Letter, "\\paperw12240\\paperh15840", "(letter)"}}) {
    SCOPED_TRACE(c.pdf);
    ReportDocument document =
        BuildReportDocument({"Weekly", "T", {}, {"/f"}, {}}, 10, ReportLogo());
    // Setting the paper directly forces each size regardless of the locale or a printer.
    document.paper = QPageSize(c.paper);
    const QByteArray rtf = ReportRtf(document);
    EXPECT_TRUE(rtf.contains(c.rtf)) << rtf.left(400).toStdString();
    const QString folder = Q(dir.path()) + "/";
    ReportWindow window(nullptr, prompt, std::move(document), folder);
    prompt.pdfPaths = {folder + "paper.pdf"};
    window.findChild<QAction*>("cmdSavePdf")->trigger();
    const std::optional<QString> info = RunTool("pdfinfo", {folder + "paper.pdf"}, folder);
    ASSERT_TRUE(info);
    EXPECT_THAT(info->toStdString(), HasSubstr(c.pdf));
  }
  // With a default printer, its paper wins, so the locale rule is checked only on machines without
  // one.
  if (!QPrinterInfo::defaultPrinter().isNull()) return;  // the printer's paper wins
  EXPECT_EQ(ReportPaperSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(),
            QPageSize::Letter);
  EXPECT_EQ(ReportPaperSize(QLocale(QLocale::German, QLocale::Germany)).id(), QPageSize::A4);
  EXPECT_EQ(ReportPaperSize(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
}

// By keyboard alone: Ctrl+P prints, Ctrl+S saves as PDF, Esc closes.
TEST_F(ReportWindowTest, PrintSaveAndCloseByKeyboard) {
  ReportData report{"Weekly", "T", Entries("/f/", 3), {}, {}};
  ReportWindow window(nullptr, prompt, BuildReportDocument(report, 10, ReportLogo()), "/tmp/");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  if (!window.isActiveWindow()) {
    GTEST_SKIP() << "this platform does not let a program activate its window (headless weston)";
  }
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* dialog;  // the dialog it opened ("": none)
  } keys[] = {
      {Qt::Key_P, Qt::ControlModifier, "print"},
      {Qt::Key_S, Qt::ControlModifier, "pdf"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.dialog);
    prompt.dialogs.clear();
    // Keys go to the focused widget when there is one, so the shortcuts resolve as they would for
    // a user.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, k.key,
                    k.modifiers);
    ASSERT_EQ(prompt.dialogs.size(), 1u);
    EXPECT_EQ(prompt.dialogs.back().kind, k.dialog);
  }
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                  Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ReportWindowTest, PreviewShowsEveryPageAndNavigates) {
  // 250 file entries, so the preview needs more than one page.
  ReportData report{"Weekly", "T", Entries("/f/", 250), {}, {}};
  ReportWindow window(nullptr, prompt, BuildReportDocument(report, 10, ReportLogo()), "/tmp/");
  window.show();
  QApplication::processEvents();
  ASSERT_GT(window.pageCount(), 1);
  // The indicator follows every navigation.
  const QLabel* indicator = window.findChild<QLabel*>("lblPage");
  ASSERT_NE(indicator, nullptr);
  // The indicator reads "Page N of M", where M is the page count.
  const QString of = QString(" of %1").arg(window.pageCount());
  window.findChild<QAction*>("cmdLastPage")->trigger();
  EXPECT_EQ(window.currentPage(), window.pageCount());
  EXPECT_EQ(indicator->text(), QString("Page %1").arg(window.pageCount()) + of);
  window.findChild<QAction*>("cmdPreviousPage")->trigger();
  EXPECT_EQ(indicator->text(), QString("Page %1").arg(window.pageCount() - 1) + of);
  window.findChild<QAction*>("cmdFirstPage")->trigger();
  EXPECT_EQ(window.currentPage(), 1);
  EXPECT_EQ(indicator->text(), "Page 1" + of);
  window.findChild<QAction*>("cmdNextPage")->trigger();
  EXPECT_EQ(indicator->text(), "Page 2" + of);
  // It fits the screen it opens on.
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_LE(window.frameGeometry().height(), screen.height());
  EXPECT_LE(window.width(), screen.width());
  // Print goes through the printer dialog; cancelled, nothing is printed.
  window.findChild<QAction*>("cmdPrint")->trigger();
  EXPECT_EQ(prompt.dialogs.back().kind, "print");
  EXPECT_TRUE(prompt.asked.empty());

  // Printed to a file, the report is private like the other report files,
  // even over a file that was readable by all.
  TempDir dir;
  const QString printed = Q(dir / "printed.pdf");
  purgewell::testing::WriteFile(dir / "printed.pdf", "old");
  // The target starts readable by all (0644). After printing, it must hold a fresh PDF with mode
  // 0600.
  ASSERT_EQ(::chmod((dir / "printed.pdf").c_str(), 0644), 0);
  // The scripted print dialog is accepted and prints to `printed`.
  prompt.prints = {true};
  prompt.printFiles = {printed};
  window.findChild<QAction*>("cmdPrint")->trigger();
  EXPECT_TRUE(prompt.asked.empty());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "printed.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(ReadWholeFile(printed).value_or("").startsWith("%PDF"));
}

TEST(ReportRunTest, ARunLoadsTheWindowHiddenAndViewShowsIt) {
  TempDir dir;
  MainWindowRig rig{dir};
  rig.MarkFirstRunDone();
  ASSERT_TRUE(rig.window->Load({}));
  rig.state.prefs.Settings.WipePasses = 1;
  rig.state.prefs.Settings.ReportFontSize = 12;
  // Each run writes f.txt again, lists it, refreshes the job commands, and triggers Wipe Now. The
  // script answers Ok to the wipe question and `view` to the offer to show the report.
  const auto run = [&](PromptAnswer view) {
    purgewell::testing::WriteFile(dir / "f.txt", "x");
    AddFileRow(rig.jobs->model(), Q(dir / "f.txt"));
    rig.jobs->session().UpdateJobCommands();
    rig.prompt.answers = {PromptAnswer::Ok, view};
    rig.window->OnToolClick("WipeNow");
  };
  run(PromptAnswer::No);
  // With No, the report document stays loaded but the window is not shown.
  const ReportDocument* first = rig.runs->report().document();
  ASSERT_NE(first, nullptr);
  // The font size comes from the ReportFontSize preference set above.
  EXPECT_EQ(first->fontSize, 12);
  EXPECT_EQ(first->title, "Corvane Report - Untitled Job");
  EXPECT_TRUE(QFile::exists(rig.state.app.ReportFolder() + "Report.rtf"));

  // The next run discards it and offers its own; Yes shows it.
  rig.jobs->model().Clear();
  QString shown;
  OnNextDialog([&shown](QDialog* dialog) {
    shown = dialog->objectName();
    dialog->close();
  });
  run(PromptAnswer::Yes);
  EXPECT_EQ(shown, "frmPrintReport");
  // Closing the shown report window drops the document.
  EXPECT_EQ(rig.runs->report().document(), nullptr);  // gone when closed

  // View Last Report builds it anew from Report.dat.
  shown.clear();
  OnNextDialog([&shown](QDialog* dialog) {
    shown = dialog->windowTitle();
    dialog->close();
  });
  // View Last Report builds a new window from Report.dat. Its title is "Corvane Report" without
  // the job name.
  rig.window->OnToolClick("mnuFileView");
  EXPECT_EQ(shown, "Corvane Report");
}

}  // namespace
}  // namespace corvane::testing
