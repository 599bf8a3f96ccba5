// Report.dat byte for byte, read back, and written so that a failure keeps the
// earlier report; the job's last-run line rewritten the same way.
#include "report_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app_test_support.h"
#include "data_files.h"
#include "wipe_now_run.h"

namespace corvane::testing {
namespace {

// Each case is serialized and compared byte for byte, then parsed back field by field. Every line
// is quoted and ends in CRLF: the job name, the run time, then the [FOLDERS], [FILES] and [ERRORS]
// markers, each followed by its entries.
TEST(ReportDataTest, FileIsWrittenByteForByte) {
  struct Case {
    const char* what;
    ReportData report;
    QByteArray bytes;
  };
  // An empty job name is written as "Untitled Job". A comma needs no escape. CR, LF, quote,
  // backslash and control bytes become a backslash and three octal digits (\015, \012, \042, \134,
  // \177, \001), so no name can end its line or forge a section marker such as "[FILES]".
  const Case cases[] = {
      {"untitled job",
       {"", "12/9/26 6:31:11 PM", {"/d"}, {"/f"}, {"/f - Permission denied"}},
       "\"Untitled Job\"\r\n\"12/9/26 6:31:11 PM\"\r\n\"[FOLDERS]\"\r\n\"/d\"\r\n\"[FILES]\"\r\n"
       "\"/f\"\r\n\"[ERRORS]\"\r\n\"/f - Permission denied\"\r\n"},
      {"no folders, no errors",
       {"Weekly", "t", {}, {"/a", "/b"}, {}},
       "\"Weekly\"\r\n\"t\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"/a\"\r\n\"/"
       "b\"\r\n\"[ERRORS]\"\r\n"},
      {"cancelled",
       {"Weekly", "t", {"/d"}, {}, {kCancelLine}},
       QByteArray(
           "\"Weekly\"\r\n\"t\"\r\n\"[FOLDERS]\"\r\n\"/d\"\r\n\"[FILES]\"\r\n\"[ERRORS]\"\r\n\"") +
           kCancelLine + "\"\r\n"},
      {"a path with a comma",
       {"J", "t", {}, {"/data/a, b.txt"}, {}},
       "\"J\"\r\n\"t\"\r\n\"[FOLDERS]\"\r\n\"[FILES]\"\r\n\"/data/a, b.txt\"\r\n\"[ERRORS]\"\r\n"},
      {"names that would split or end a line are escaped, and read back exactly",
       {"J",
        "t",
        {"/d/x\r\n\"[FILES]\"\r\n\"/etc/never-listed"},
        {"/d/q\"uote\\back\x7f\x01"},
        {"/d/x\r\n[ERRORS]: Permission denied"}},
       "\"J\"\r\n\"t\"\r\n\"[FOLDERS]\"\r\n"
       "\"/d/x\\015\\012\\042[FILES]\\042\\015\\012\\042/etc/never-listed\"\r\n"
       "\"[FILES]\"\r\n\"/d/q\\042uote\\134back\\177\\001\"\r\n"
       "\"[ERRORS]\"\r\n\"/d/x\\015\\012[ERRORS]: Permission denied\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SerializeReport(c.report), c.bytes);
    const auto back = ParseReport(c.bytes);
    ASSERT_TRUE(back);
    // The empty name comes back as kUntitledJob, not as empty, so the round trip compares against
    // that.
    EXPECT_EQ(back->jobName, c.report.jobName.isEmpty() ? QString(kUntitledJob) : c.report.jobName);
    EXPECT_EQ(back->runTime, c.report.runTime);
    EXPECT_EQ(back->folders, c.report.folders);
    EXPECT_EQ(back->files, c.report.files);
    EXPECT_EQ(back->errors, c.report.errors);
  }
}

// FailingReplaceSteps(step) makes one of the four steps of the file replace fail. Each failure
// must return nonzero, leave the earlier bytes in place, and leave no temporary file beside
// Report.dat.
TEST(ReportDataTest, FailedWriteKeepsTheEarlierReport) {
  TempDir dir;
  const QString path = Q(dir / "Report.dat");
  // 0 is the success result of WriteReportFile.
  ASSERT_EQ(WriteReportFile(path, {"Old", "t", {}, {"/old"}, {}}), 0);
  const QByteArray earlier = *ReadWholeFile(path);
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    FailingReplaceSteps failing(step);
    EXPECT_NE(WriteReportFile(path, {"New", "t", {}, {"/new"}, {}}, failing), 0);
    EXPECT_EQ(*ReadWholeFile(path), earlier);
    EXPECT_EQ(QDir(Q(dir.path())).entryList(QDir::Files), QStringList{"Report.dat"});
  }
}

// The job file's first quoted line holds the last run time ("N/A" before any run).
// RewriteJobLastRun replaces only that line and copies the rest unchanged.
TEST(RewriteJobLastRunTest, OnlyTheFirstLineChangesAndAFailureChangesNothing) {
  TempDir dir;
  ApplicationState app;
  app.AppFolder = Q(dir.path()) + "/";
  QDir().mkpath(app.JobsFolder());
  const QByteArray rest =
      "\"[FOLDERS]\"\r\n\"/d\"\r\n\"*.*\"\r\n\"Yes\"\r\n\"[FILES]\"\r\n\"/f\"\r\n";
  ASSERT_TRUE(WriteWholeFile(app.JobPath("Weekly"), "\"N/A\"\r\n" + rest));

  EXPECT_EQ(RewriteJobLastRun(app, "Weekly", "12/9/26 6:31:11 PM"), 0);
  EXPECT_EQ(*ReadWholeFile(app.JobPath("Weekly")), "\"12/9/26 6:31:11 PM\"\r\n" + rest);

  const QByteArray before = *ReadWholeFile(app.JobPath("Weekly"));
  // Each of the four failing steps must return nonzero, keep the rewritten file as it was, and
  // remove the temporary job-name.tmp file.
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    FailingReplaceSteps failing(step);
    EXPECT_NE(RewriteJobLastRun(app, "Weekly", "later", failing), 0);
    EXPECT_EQ(*ReadWholeFile(app.JobPath("Weekly")), before);
    EXPECT_FALSE(QFile::exists(app.JobsFolder() + "Weekly.tmp"));
  }
}

}  // namespace
}  // namespace corvane::testing
