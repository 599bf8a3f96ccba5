/*
 * Turns the control's events into what the run windows show, reading the shared run state.
 * File-delete progress is dropped while a free-space run is active, and an error description is
 * kept only during such a run. Free-space progress becomes a bar position, a status line and a
 * window title.
 */
#include "run_handlers.h"

namespace corvane {

std::optional<ProgressView> RunHandlers::FileDeleteProgress(int64_t bytesProcessed,
                                                            int64_t totalFileSize,
                                                            const QString& fileName,
                                                            const QLocale& locale) const {
  // During a free-space run, nullopt tells the caller to show nothing for file events.
  if (run_.FreeSpaceRunActive) return std::nullopt;
  return ComputeProgress(bytesProcessed, totalFileSize, fileName, files_processed_,
                         run_.TotalFileCount, locale);
}

void RunHandlers::Error(int code, const QString& description) {
  if (code != 0 && run_.FreeSpaceRunActive) run_.DriveWipeError = description;
}

FreeSpaceView RunHandlers::FreeSpaceProgress(int percentage, int64_t kbCleared,
                                             int64_t totalFreeSpaceKB, const QLocale& locale) {
  free_space_total_kb_ = totalFreeSpaceKB;
  const QString suffix = "% - Wipe Drive Free Space (" + run_.WipeDrive + ")";
  FreeSpaceView view;
  // Above 100 the drive's contents changed during the wipe: 104 gives kDriveContentsChanged
  // followed by "104%...", a full bar and a title starting "100".
  if (percentage <= 100) {
    // When kbCleared is 0, status stays unset, so ShowProgress keeps the text it already shows.
    if (kbCleared != 0) {
      view.status = "Wiped " + GroupedNumber(kbCleared, locale) + " KB of " +
                    GroupedNumber(totalFreeSpaceKB, locale) + " KB...";
    }
    // The control never reports less than 0; a bar keeps to its range anyway.
    view.bar = percentage < 0 ? 0 : percentage;
    view.title = QString::number(percentage) + suffix;
  } else {
    view.status = QString(kDriveContentsChanged) + QString::number(percentage) + "%...";
    view.bar = 100;
    view.title = "100" + suffix;
  }
  return view;
}

}  // namespace corvane
