// The handlers of the main window's control: what a file-progress event shows
// (the status text, the bars, the title), which errors a free-space run keeps,
// and what a free-space progress event shows.
#include <gtest/gtest.h>

#include "run_handlers.h"

namespace corvane::testing {
namespace {

// A fixed US English locale, so the thousands separators in the expected texts ("1,000",
// "6,442,450,944") do not depend on the machine the test runs on.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Each case reports `processed` ended files out of `counted`, then one progress event of `bytes`
// out of `total` for file "f". Per the expected values, current is bytes/total and overall is
// processed/counted capped at 100. A single counted file uses current as overall: 500 of 1000
// gives 50 and 50. For "a 6 GiB file", current is 50 and overall is 1 of 3, so 33.
TEST(ProgressHandlerTest, FileEventsAsTheWindowShowsThem) {
  struct Case {
    const char* what;
    bool freeSpaceRun;
    int64_t bytes, total, processed, counted;
    QString status;
    std::optional<int> current;
    int overall;
  };
  // 6 << 30 is 6,442,450,944, which does not fit in 32 bits, so the byte figures must stay 64-bit
  // all the way to the text.
  const int64_t six_gib = 6ll << 30;
  // A figure of 0 (no bytes yet, or a total of 0) shows as blank in the status text. A total of 0
  // gives no current percentage at all. 125 of 1000 is 12.5 and becomes 12.
  const Case cases[] = {
      {"nothing processed yet", false, 0, 1000, 0, 5, "Processed  bytes of 1,000 of f...", 0, 0},
      {"the last-byte step: total 0", false, 1, 0, 0, 1, "Processed 1 bytes of  of f...",
       std::nullopt, 0},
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
  // A fresh RunState and handler for each case, so the file count from one case does not carry
  // into the next.
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    RunState run;
    run.FreeSpaceRunActive = e.freeSpaceRun;
    run.TotalFileCount = e.counted;
    RunHandlers handlers(run);
    // Advances the handler's ended-file count, which is the numerator of the overall percentage,
    // before the progress event arrives.
    for (int64_t i = 0; i < e.processed; ++i) handlers.FileDeleted();
    const std::optional<ProgressView> view =
        handlers.FileDeleteProgress(e.bytes, e.total, "f", kUs);
    // While a free-space run is active, file progress events produce no view, so the window keeps
    // what the free-space events show.
    if (e.freeSpaceRun) {
      EXPECT_FALSE(view.has_value());
      continue;
    }
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->status, e.status);
    EXPECT_EQ(view->current, e.current);
    EXPECT_EQ(view->overall, e.overall);
    EXPECT_EQ(view->title, QString::number(e.overall) + "% - Wipe Operation");
  }
}

// FileDeleted counts in both kinds of run: one before the switch and one after, so 2 in total.
// Error writes DriveWipeError only during a free-space run. A code of 0 is ignored, so the last
// nonzero message ("second") stays.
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
  handlers.Error(0, "a code of 0 is no error");
  EXPECT_EQ(run.DriveWipeError, "second");  // the last one wins
  EXPECT_EQ(handlers.filesProcessed(), 2);
}

// Each case is one free-space event giving a percentage, the KB cleared and the KB measured. The
// bar and the title are clamped at 100, while a status above 100 shows kDriveContentsChanged
// followed by the raw percentage. No status (nullopt) means the shown text is left as it was.
TEST(ProgressHandlerTest, FreeSpaceEventsAsTheWindowShowsThem) {
  struct Case {
    const char* what;
    int percentage;
    int64_t cleared, total;
    std::optional<QString> status;
    int bar;
    QString title;
  };
  // 5 << 32 is 21,474,836,480 KB, and half of it is 10,737,418,240. Both exceed 32 bits.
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
    // The drive appears in parentheses at the end of every title.
    run.WipeDrive = "/home";
    RunHandlers handlers(run);
    const FreeSpaceView view = handlers.FreeSpaceProgress(e.percentage, e.cleared, e.total, kUs);
    EXPECT_EQ(view.status, e.status);
    EXPECT_EQ(view.bar, e.bar);
    EXPECT_EQ(view.title, e.title);
    // The handler remembers the measured total from the latest event.
    EXPECT_EQ(handlers.freeSpaceTotalKB(), e.total);
  }
}

}  // namespace
}  // namespace corvane::testing
