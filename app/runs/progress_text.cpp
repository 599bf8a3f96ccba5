/*
 * Turns one file-progress event's 64-bit byte and file counts into what the progress window shows.
 * GroupedNumber formats the byte figures of the status line, PercentOf (through RoundPercent)
 * gives both bar positions, and the title is built from the overall percent.
 */
#include "progress_text.h"

#include <algorithm>
#include <cmath>

#include "native_path.h"

namespace corvane {

QString GroupedNumber(int64_t value, const QLocale& locale) {
  if (value == 0) return {};
  QLocale grouped = locale;
  // Grouping is switched on in a copy, so it is shown even for a locale set to omit separators,
  // and the caller's locale is left unchanged.
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(static_cast<qlonglong>(value));
}

int RoundPercent(double percent) {
  // For example, 62.5 gives 62 and 63.5 gives 64.
  return static_cast<int>(std::nearbyint(percent));  // the default rounding: halves to even
}

int PercentOf(int64_t part, int64_t whole) {
  if (whole == 0) return 0;
  // Checked before dividing, so a part at or past the whole gives exactly 100 and a fraction can
  // never push the result above it.
  if (part >= whole) return 100;
  return std::clamp(RoundPercent(static_cast<double>(part) / static_cast<double>(whole) * 100.0), 0,
                    100);
}

ProgressView ComputeProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& fileName,
                             int64_t filesProcessed, int64_t totalFileCount,
                             const QLocale& locale) {
  ProgressView view;
  view.status = "Processed " + GroupedNumber(bytesProcessed, locale) + " bytes of " +
                GroupedNumber(totalFileSize, locale) + " of " + DisplayPath(fileName) + "...";
  int current = 0;
  if (totalFileSize != 0) {
    current = PercentOf(bytesProcessed, totalFileSize);
    view.current = current;
  }
  int overall = current;
  // With one file, or none counted, the overall bar copies the current file's percent; with 3 of 8
  // files, 37.5 rounds to 38.
  if (totalFileCount != 0 && totalFileCount != 1) {
    overall = PercentOf(filesProcessed, totalFileCount);
  }
  // More files can end than were counted (they appeared during the run).
  view.overall = std::clamp(overall, 0, 100);
  view.title = QString::number(view.overall) + "% - Wipe Operation";
  return view;
}

}  // namespace corvane
