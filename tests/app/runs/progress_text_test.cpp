// What a file-progress event shows: the status text, the bars, the title.
#include "progress_text.h"

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

TEST(ProgressTextTest, EventsAsTheWindowShowsThem) {
  const QLocale c(QLocale::English, QLocale::UnitedStates);
  struct Case {
    const char* what;
    int64_t bytes, total, processed, counted;
    QString status;
    std::optional<int> current;
    int overall;
  };
  const int64_t six_gib = 6ll << 30;
  const Case cases[] = {
      {"nothing processed yet", 0, 1000, 0, 5, "Processed  bytes of 1,000 of f...", 0, 0},
      {"the last-byte step: total 0", 1, 0, 0, 1, "Processed 1 bytes of  of f...", std::nullopt, 0},
      {"one counted file: overall is current", 500, 1000, 0, 1,
       "Processed 500 bytes of 1,000 of f...", 50, 50},
      {"bytes reach the total", 1000, 1000, 2, 4, "Processed 1,000 bytes of 1,000 of f...", 100,
       50},
      {"halves round to even", 125, 1000, 0, 1, "Processed 125 bytes of 1,000 of f...", 12, 12},
      {"a 6 GiB file", six_gib / 2, six_gib, 1, 3,
       "Processed 3,221,225,472 bytes of 6,442,450,944 of f...", 50, 33},
      {"more files ended than counted", 10, 10, 7, 5, "Processed 10 bytes of 10 of f...", 100, 100},
  };
  for (const Case& e : cases) {
    SCOPED_TRACE(e.what);
    const ProgressView view = ComputeProgress(e.bytes, e.total, "f", e.processed, e.counted, c);
    EXPECT_EQ(view.status, e.status);
    EXPECT_EQ(view.current, e.current);
    EXPECT_EQ(view.overall, e.overall);
    EXPECT_EQ(view.title, QString::number(e.overall) + "% - Wipe Operation");
  }
}

}  // namespace
}  // namespace corvane::testing
