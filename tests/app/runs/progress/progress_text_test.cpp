// The handlers of the main window's control: what a file-progress event shows
// (the status text, the bars, the title), which errors a free-space run keeps,
// and what a free-space progress event shows.
#include <gtest/gtest.h>

#include <QApplication>

#include "elided_label.h"
#include "run_handlers.h"

namespace corvane::testing {
namespace {

// A fixed US English locale, so figures are grouped with commas ("1,000") whatever the machine's
// locale is. Every formatting call below is passed this locale.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Each row gives fresh handlers `processed` FileDeleted calls and a run of `counted` files, then
// sends one progress event and checks the view. The current percentage is bytes of total, with
// halves rounded to even: 125 of 1000 gives 12. It is absent when the total is 0. With one counted
// file, overall equals current. Otherwise the rows follow ended files: 1 of 3 gives 33, 2 of 4
// gives 50, and 7 of 5 stops at 100.
TEST(ProgressHandlerTest, FileEventsAsTheWindowShowsThem) {
  struct Case {
    const char* what;
    bool freeSpaceRun;
    int64_t bytes, total, processed, counted;
    QString status;
    std::optional<int> current;
    int overall;
  };
  // 6 GiB is 6,442,450,944 bytes, past 32 bits, so this row checks 64-bit arithmetic and grouping.
  const int64_t six_gib = 6ll << 30;
  const Case cases[] = {
      {"nothing processed yet", false, 0, 1000, 0, 5, "Processed 0 bytes of 1,000 of f...", 0, 0},
      {"the last-byte step: total 0", false, 1, 0, 0, 1, "Processed 1 bytes of 0 of f...",
       std::nullopt, 0},
      {"three digits", false, 999, 999, 0, 1, "Processed 999 bytes of 999 of f...", 100, 100},
      {"one counted file: overall is current", false, 500, 1000, 0, 1,
       "Processed 500 bytes of 1,000 of f...", 50, 50},
      {"bytes reach the total", false, 1000, 1000, 2, 4, "Processed 1,000 bytes of 1,000 of f...",
       100, 50},
      {"halves round to even", false, 125, 1000, 0, 1, "Processed 125 bytes of 1,000 of f...", 12,
       12},
      {"a 6 GiB file", false, six_gib / 2, six_gib, 1, 3,
       "Processed 3,221,225,472 bytes of 6,442,450,944 of f...", 50, 33},
      {"more files ended than counted", false, 10, 10, 7, 5, "Processed 10 bytes of 10 of f...",
       100, 100},
      {"a free-space run is active: nothing happens", true, 500, 1000, 0, 1, "", std::nullopt, -1},
  };
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    // A new RunState per row, so file counts and flags never carry from one row into the next.
    RunState run;
    run.FreeSpaceRunActive = e.freeSpaceRun;
    run.TotalFileCount = e.counted;
    RunHandlers handlers(run);
    // Ends files before the event, so the overall share has ended files to count.
    for (int64_t i = 0; i < e.processed; ++i) handlers.FileDeleted();
    const std::optional<ProgressView> view =
        handlers.FileDeleteProgress(e.bytes, e.total, "f", kUs);
    // During a free-space run the handler returns no view at all, so that is the only thing
    // checked.
    if (e.freeSpaceRun) {
      EXPECT_FALSE(view.has_value());
      continue;
    }
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->status, e.status);
    EXPECT_EQ(view->current, e.current);
    EXPECT_EQ(view->overall, e.overall);
    // The title is the overall figure followed by the fixed operation name.
    EXPECT_EQ(view->title, QString::number(e.overall) + "% - Wipe Operation");
  }
}

// FileDeleted counts in any run, but Error keeps its message in DriveWipeError only while
// FreeSpaceRunActive is set.
TEST(ProgressHandlerTest, FilesAreCountedInEveryRunButErrorsKeptOnlyForFreeSpace) {
  RunState run;
  RunHandlers handlers(run);
  handlers.Error(5, "Wipe Now error");
  handlers.FileDeleted();
  EXPECT_TRUE(run.DriveWipeError.isEmpty());  // Wipe Now reads results instead

  run.FreeSpaceRunActive = true;
  handlers.FileDeleted();
  handlers.Error(28, "first");
  handlers.Error(5, "second");
  // A code of 0 is dropped, so "second" stays as the kept message.
  handlers.Error(0, "a code of 0 is no error");
  EXPECT_EQ(run.DriveWipeError, "second");  // the last one wins
  // One deletion before the run turned free-space and one after, so both count.
  EXPECT_EQ(handlers.filesProcessed(), 2);
}

// When nothing is cleared, the status is absent, so the old text stays. Past the measured space,
// the status is kDriveContentsChanged plus the percentage, while the bar and title stop at 100.
TEST(ProgressHandlerTest, FreeSpaceEventsAsTheWindowShowsThem) {
  struct Case {
    const char* what;
    int percentage;
    int64_t cleared, total;
    std::optional<QString> status;
    int bar;
    QString title;
  };
  // 5 << 32 is 21,474,836,480 KB, so the figures must be held and formatted as 64-bit values.
  const int64_t big = 5ll << 32;  // more KB than 32 bits hold
  const Case cases[] = {
      {"nothing cleared yet keeps the text", 0, 0, 2048, std::nullopt, 0,
       "0% - Wipe Drive Free Space (/home)"},
      {"a share of the space", 42, 860, 2048, "Wiped 860 KB of 2,048 KB...", 42,
       "42% - Wipe Drive Free Space (/home)"},
      {"all of it", 100, 2048, 2048, "Wiped 2,048 KB of 2,048 KB...", 100,
       "100% - Wipe Drive Free Space (/home)"},
      {"past the measured space", 120, 2458, 2048, QString(kDriveContentsChanged) + "120%...", 100,
       "100% - Wipe Drive Free Space (/home)"},
      {"figures beyond 32 bits", 50, big / 2, big,
       "Wiped 10,737,418,240 KB of 21,474,836,480 KB...", 50,
       "50% - Wipe Drive Free Space (/home)"},
  };
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    RunState run;
    run.WipeDrive = "/home";
    RunHandlers handlers(run);
    const FreeSpaceView view = handlers.FreeSpaceProgress(e.percentage, e.cleared, e.total, kUs);
    EXPECT_EQ(view.status, e.status);
    EXPECT_EQ(view.bar, e.bar);
    EXPECT_EQ(view.title, e.title);
    // The handlers keep the total from each free-space event.
    EXPECT_EQ(handlers.freeSpaceTotalKB(), e.total);
  }
}

TEST(ProgressTimeTest, DurationsAndEstimatesAsATable) {
  struct Duration {
    int64_t seconds;
    const char* text;
  };
  for (const Duration& d :
       {Duration{0, "0:00"}, Duration{42, "0:42"}, Duration{725, "12:05"},
        Duration{3723, "1:02:03"}, Duration{36000, "10:00:00"}, Duration{-5, "0:00"}}) {
    EXPECT_EQ(FormatDuration(d.seconds), d.text) << d.seconds;
  }
  struct Estimate {
    const char* what;
    int64_t elapsedMs;
    double done;
    std::optional<int64_t> left;
  };
  const Estimate estimates[] = {
      {"too early to tell", 1999, 0.5, std::nullopt},
      {"nothing done yet", 60000, 0.0, std::nullopt},
      {"half in ten seconds", 10000, 0.5, 10},
      {"a quarter in a minute", 60000, 0.25, 180},
      {"rounded up to whole seconds", 3000, 0.7, 2},
      {"all done", 9000, 1.0, 0},
      {"not a number", 9000, std::nan(""), std::nullopt},
  };
  for (const Estimate& e : estimates) {
    EXPECT_EQ(SecondsLeft(e.elapsedMs, e.done), e.left) << e.what;
  }
  EXPECT_EQ(TimeLine(42000, 0.5, 12, 340, kUs), "File 12 of 340, 0:42 elapsed, about 0:42 left");
  // 1000 ms is under the 2 s threshold, so the "left" part is dropped.
  EXPECT_EQ(TimeLine(1000, 0.5, 1, 2000, kUs), "File 1 of 2,000, 0:01 elapsed");
  // A total of 0 files drops the "File n of m" part.
  EXPECT_EQ(TimeLine(5000, 0.2, 0, 0, kUs), "0:05 elapsed, about 0:20 left");
  // A file number above the total is shown as the total, here 4 of 4.
  EXPECT_EQ(TimeLine(5000, 0.2, 9, 4, kUs), "File 4 of 4, 0:05 elapsed, about 0:20 left");
}

// Handlers over a run of 4 files and 1,000 bytes, on a clock the test sets.
struct ClockedRun {
  ClockedRun() {
    run.TotalFileCount = 4;
    run.TotalBytes = 1000;
    // The handlers read the clock through `now`, so the test moves time just by assigning the
    // field.
    handlers.now = [this] { return now; };
  }
  RunState run;
  int64_t now = 0;
  // The handlers see later changes to `run` (as the free-space flag test shows), so `run` must be
  // declared first to be built before them.
  RunHandlers handlers{run};
};

// Files of a walk in flight at once: each file's bytes count under its name,
// whatever order the events of different files come in, and progress that
// arrives after its file's OnFileDeleted (queued reports come after sent
// events) is counted once, not again.
TEST(ProgressTimeTest, FilesInFlightCountEachOnceWhateverTheOrder) {
  // Shares are out of the run's 1,000 bytes. a's 100 gives 0.1, and b's 150 more gives 0.25.
  // Ending b counts its 600 in full, giving 700 and 0.7. b's late progress adds nothing. c ended
  // with no known size, so it adds only when its progress arrives: 300 more makes 1.0.
  ClockedRun clocked;
  RunHandlers& handlers = clocked.handlers;
  int64_t& now = clocked.now;
  handlers.StartClock();
  now = 4000;
  struct Step {
    const char* what;
    const char* event;  // "p" progress, "d" deleted
    const char* file;
    int64_t bytes;
    int64_t total;
    double done;  // the run's share done after the step
    int files;    // files ended after the step
  };
  const Step steps[] = {
      {"a starts", "p", "a", 100, 100, 0.1, 0},
      {"b starts", "p", "b", 150, 600, 0.25, 0},
      {"a ends while b is in flight", "d", "a", 0, 0, 0.25, 1},
      {"b ends before its last progress", "d", "b", 0, 0, 0.7, 2},
      {"b's last progress, late", "p", "b", 600, 600, 0.7, 2},
      {"another late one of b", "p", "b", 600, 600, 0.7, 2},
      {"c ends before any progress", "d", "c", 0, 0, 0.7, 3},
      {"c's progress, late: counted once", "p", "c", 300, 300, 1.0, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (std::string(s.event) == "d") {
      handlers.FileDeleted(s.file);
      EXPECT_EQ(handlers.filesProcessed(), s.files);
      continue;
    }
    const std::optional<ProgressView> view =
        handlers.FileDeleteProgress(s.bytes, s.total, s.file, kUs);
    ASSERT_TRUE(view.has_value());
    // Every step happens at 4000 ms; the file shown is one past the files ended, of 4.
    EXPECT_EQ(view->time, TimeLine(4000, s.done, s.files + 1, 4, kUs));
  }
}

// The handlers' time line follows the run's bytes: files that ended count in
// full, the one in progress by its progress; without bytes, the files.
TEST(ProgressTimeTest, TheHandlersEstimateFromTheBytesStillToWrite) {
  ClockedRun clocked;
  RunHandlers& handlers = clocked.handlers;
  int64_t& now = clocked.now;
  // Before StartClock there is nothing to measure from, so the time line is empty.
  EXPECT_TRUE(handlers.FileDeleteProgress(0, 100, "a", kUs)->time.isEmpty()) << "no clock yet";
  handlers.StartClock();
  now = 4000;
  handlers.FileDeleteProgress(100, 100, "a", kUs);
  handlers.FileDeleted("a");
  // 100 + 150 of 1000 bytes in 4 s: 750 left at 62.5 bytes/s is 12 s.
  EXPECT_EQ(handlers.FileDeleteProgress(150, 600, "b", kUs)->time,
            "File 2 of 4, 0:04 elapsed, about 0:12 left");
  // After the count is reset, the time line is empty again.
  handlers.ResetFilesProcessed();
  EXPECT_TRUE(handlers.FileDeleteProgress(0, 100, "a", kUs)->time.isEmpty());

  // TotalBytes is 0 here, so the estimate goes by files instead. 5 of 10 ended in 3 s leaves about
  // 3 s.
  RunState empty_files;
  empty_files.TotalFileCount = 10;
  RunHandlers by_files(empty_files);
  by_files.now = [&now] { return now; };
  now = 0;
  by_files.StartClock();
  for (int i = 0; i < 5; ++i) by_files.FileDeleted();
  now = 3000;
  EXPECT_EQ(by_files.FileDeleteProgress(0, 0, "f", kUs)->time,
            "File 6 of 10, 0:03 elapsed, about 0:03 left");

  RunState space;
  space.FreeSpaceRunActive = true;
  space.WipeDrive = "/home";
  RunHandlers free_space(space);
  free_space.now = [&now] { return now; };
  now = 0;
  free_space.StartClock();
  now = 10000;
  // 25% in 10 s leaves 30 s. A free-space run has no "File n of m" part.
  EXPECT_EQ(free_space.FreeSpaceProgress(25, 512, 2048, kUs).time, "0:10 elapsed, about 0:30 left");
}

// A long status line is cut in the middle of its path: the figures, the start
// of the path and the file's name stay, however long the figures are.
TEST(ProgressTimeTest, TheStatusLineElidesThePathInTheMiddle) {
  // The path is long enough that the status cannot fit the width set below.
  const QString long_path = "/home/ann/" + QString(60, 'x') + "/Quarterly letter.odt";
  const struct {
    const char* what;
    int64_t done, total;
    QString path;
  } cases[] = {
      {"a long path", 1024, 4096, long_path},
      {"a 4 GiB file and a short path", 4294967295, 4294967296, "/home/ann/a/b/c/d/e/f/big2.bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgressView view = ComputeProgress(c.done, c.total, c.path, 0, 1, kUs);
    ElidedLabel label;
    label.SetText(view.status, view.path);
    // The figures are the status up to and including " of ", just before the path starts.
    const QString figures = view.status.left(view.status.indexOf(" of /") + 4);
    // The width fits the figures plus a short elided path, plus 2 px, so the middle of the path
    // must be cut.
    label.resize(label.fontMetrics().horizontalAdvance(figures + "/home/…/big2.bin...") + 2, 20);
    const QString shown = label.shownText();
    EXPECT_TRUE(shown.startsWith(figures + "/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".odt...") || shown.endsWith(".bin...")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Eliding changes only what is shown; text() still returns the whole status.
    EXPECT_EQ(label.text(), view.status);
    // With 20 px to spare, the whole status is shown unchanged.
    label.resize(label.fontMetrics().horizontalAdvance(view.status) + 20, 20);
    EXPECT_EQ(label.shownText(), view.status);
  }
}

}  // namespace
}  // namespace corvane::testing
