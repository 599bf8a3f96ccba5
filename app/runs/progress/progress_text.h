// What a file-progress event shows in the progress window: the status text,
// the current bar (not written when the total is 0), the overall bar and the
// title. Pure, for tests.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace corvane {

// "###,###,###": digits grouped in threes with the locale's separator; 0 is "0".
QString GroupedNumber(int64_t value, const QLocale& locale = QLocale());

// A percentage as the windows round it: to the nearest integer, halves to the
// even neighbour.
int RoundPercent(double percent);
// `part` of `whole` in percent, rounded as above, at most 100 (a whole of 0: 0).
int PercentOf(int64_t part, int64_t whole);

// A duration as a clock shows it: "0:42", "12:05", "1:02:03".
QString FormatDuration(int64_t seconds);

// The time still needed when `fractionDone` (0 to 1) took `elapsedMs`, at the
// same rate; nothing while the rate is not known yet (under two seconds, or
// nothing done).
std::optional<int64_t> SecondsLeft(int64_t elapsedMs, double fractionDone);

// The time line of a progress window: "File 12 of 340, 0:42 elapsed, about
// 1:10 left" (the file part only with `fileCount` > 0; the estimate only when
// known).
QString TimeLine(int64_t elapsedMs, double fractionDone, int64_t fileNumber = 0,
                 int64_t fileCount = 0, const QLocale& locale = QLocale());

struct ProgressView {
  QString status;
  QString path;                // the part of `status` that is cut when it does not fit
  QString time;                // the time line; empty: not shown
  std::optional<int> current;  // nothing: pbCurrent keeps its position
  int overall = 0;             // 0 to 100
  QString title;
};

// The full 64-bit figures of a progress event, the files processed and counted.
ProgressView ComputeProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& fileName,
                             int64_t filesProcessed, int64_t totalFileCount,
                             const QLocale& locale = QLocale());

}  // namespace corvane
