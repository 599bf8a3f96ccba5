/*
 * Pure helpers that turn a run's raw figures into the texts and percentages of the progress
 * windows. GroupedNumber and PercentOf supply the figures and bar positions. FormatDuration and
 * SecondsLeft feed TimeLine. ComputeProgress combines them into the view for one file-progress
 * event, to which RunHandlers adds the time line.
 */
#include "progress_text.h"

#include <algorithm>
#include <cmath>

#include "native_path.h"
#include "translation.h"

namespace corvane {

QString GroupedNumber(int64_t value, const QLocale& locale) {
  QLocale grouped = locale;
  // Clearing the option forces separators even for a locale set to omit them, such as
  // QLocale::c(); 1234567 becomes "1,234,567" in English.
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(static_cast<qlonglong>(value));
}

int RoundPercent(double percent) {
  // For example, 12.5 gives 12 and 13.5 gives 14.
  return static_cast<int>(std::nearbyint(percent));  // the default rounding: halves to even
}

int PercentOf(int64_t part, int64_t whole) {
  if (whole == 0) return 0;
  // The early return makes a part at or beyond the whole exactly 100 without dividing.
  if (part >= whole) return 100;
  return std::clamp(RoundPercent(static_cast<double>(part) / static_cast<double>(whole) * 100.0), 0,
                    100);
}

QString FormatDuration(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  const int64_t hours = seconds / 3600;
  // For 3725 seconds: hours 1, minutes 62 % 60 = 2, seconds 5, giving "1:02:05". Under an hour the
  // minutes are not padded, giving "2:05".
  const int64_t minutes = seconds / 60 % 60;
  const QString ss = QString::number(seconds % 60).rightJustified(2, '0');
  if (hours == 0) return QString::number(minutes) + ":" + ss;
  return QString::number(hours) + ":" + QString::number(minutes).rightJustified(2, '0') + ":" + ss;
}

std::optional<int64_t> SecondsLeft(int64_t elapsedMs, double fractionDone) {
  // The negated comparison also turns away a NaN fraction.
  if (elapsedMs < 2000 || !(fractionDone > 0.0)) return std::nullopt;
  if (fractionDone >= 1.0) return 0;
  // Elapsed time scaled by the part left over the part done: 10000 ms at 0.25 gives 30000 ms. The
  // ceil makes any remainder show as at least one second.
  const double left_ms = static_cast<double>(elapsedMs) * (1.0 - fractionDone) / fractionDone;
  return static_cast<int64_t>(std::ceil(left_ms / 1000.0));
}

QString TimeLine(int64_t elapsedMs, double fractionDone, int64_t fileNumber, int64_t fileCount,
                 const QLocale& locale) {
  QString line;
  if (fileCount > 0) {
    // Callers pass the processed count plus one; the clamp keeps that at most fileCount once every
    // counted file has ended.
    const int64_t n = std::clamp<int64_t>(fileNumber, 1, fileCount);
    line = Tr("File %1 of %2, ").arg(GroupedNumber(n, locale), GroupedNumber(fileCount, locale));
  }
  line += Tr("%1 elapsed").arg(FormatDuration(elapsedMs / 1000));
  if (const std::optional<int64_t> left = SecondsLeft(elapsedMs, fractionDone)) {
    line += Tr(", about %1 left").arg(FormatDuration(*left));
  }
  return line;
}

ProgressView ComputeProgress(int64_t bytesProcessed, int64_t totalFileSize, const QString& fileName,
                             int64_t filesProcessed, int64_t totalFileCount,
                             const QLocale& locale) {
  ProgressView view;
  view.path = DisplayPath(fileName);
  view.status = Tr("Processed %1 bytes of %2 of %3...")
                    .arg(GroupedNumber(bytesProcessed, locale),
                         GroupedNumber(totalFileSize, locale), view.path);
  int current = 0;
  if (totalFileSize != 0) {
    current = PercentOf(bytesProcessed, totalFileSize);
    view.current = current;
  }
  int overall = current;
  // With no count or a single file, the overall bar follows the current one.
  if (totalFileCount != 0 && totalFileCount != 1) {
    overall = PercentOf(filesProcessed, totalFileCount);
  }
  // More files can end than were counted (they appeared during the run).
  view.overall = std::clamp(overall, 0, 100);
  view.title = Tr("%1% - Wipe Operation").arg(view.overall);
  return view;
}

}  // namespace corvane
