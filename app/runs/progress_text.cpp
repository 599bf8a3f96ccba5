#include "progress_text.h"

#include <algorithm>
#include <cmath>

#include "native_path.h"

namespace corvane {

QString GroupedNumber(int64_t value, const QLocale& locale) {
  if (value == 0) return {};
  QLocale grouped = locale;
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(static_cast<qlonglong>(value));
}

int RoundPercent(double percent) {
  return static_cast<int>(std::nearbyint(percent));  // the default rounding: halves to even
}

ProgressView ComputeProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& fileName,
                             int64_t filesProcessed, int64_t totalFileCount,
                             const QLocale& locale) {
  ProgressView view;
  view.status = "Processed " + GroupedNumber(bytesProcessed, locale) + " bytes of " +
                GroupedNumber(totalFileSize, locale) + " of " + DisplayPath(fileName) + "...";
  int current = 0;
  if (totalFileSize != 0) {
    current = totalFileSize > bytesProcessed
                  ? RoundPercent(static_cast<double>(bytesProcessed) /
                                 static_cast<double>(totalFileSize) * 100.0)
                  : 100;
    current = std::clamp(current, 0, 100);
    view.current = current;
  }
  int overall = current;
  if (totalFileCount != 0 && totalFileCount != 1) {
    overall = RoundPercent(static_cast<double>(filesProcessed) /
                           static_cast<double>(totalFileCount) * 100.0);
  }
  // More files can end than were counted (they appeared during the run).
  view.overall = std::clamp(overall, 0, 100);
  view.title = QString::number(view.overall) + "% - Wipe Operation";
  return view;
}

}  // namespace corvane
