// What a file-progress event shows in the progress window: the status text,
// the current bar (not written when the total is 0), the overall bar and the
// title. Pure, for tests.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace corvane {

// "###,###,###": digits grouped in threes with the locale's separator; 0 is empty.
QString GroupedNumber(int64_t value, const QLocale& locale = QLocale());

// A percentage as the windows round it: to the nearest integer, halves to the
// even neighbour.
int RoundPercent(double percent);
// `part` of `whole` in percent, rounded as above, at most 100 (a whole of 0: 0).
int PercentOf(int64_t part, int64_t whole);

struct ProgressView {
  QString status;
  std::optional<int> current;  // nothing: pbCurrent keeps its position
  int overall = 0;             // 0 to 100
  QString title;
};

// The full 64-bit figures of a progress event, the files processed and counted.
ProgressView ComputeProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& fileName,
                             int64_t filesProcessed, int64_t totalFileCount,
                             const QLocale& locale = QLocale());

}  // namespace corvane
