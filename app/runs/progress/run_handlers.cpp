/*
 * Implements the run handlers: per-file byte bookkeeping for Wipe Now and the views shown for file
 * and free-space events. FileDeleted and FileDeleteProgress share in_flight_, ended_ and the byte
 * sums, so each file's length counts once, whichever of its events comes first. FileDeleteProgress
 * takes its texts from ComputeProgress and adds a time line measured from StartClock.
 * ResetFilesProcessed clears all of this for a new run and stops the clock, so no estimate shows
 * until StartClock runs again.
 */
#include "run_handlers.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

#include "translation.h"

namespace corvane {

RunHandlers::RunHandlers(RunState& run) : run_(run) {
  // A steady clock, so changes to the wall clock do not bend the elapsed time.
  now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

namespace {

// Progress queued before a file's OnFileDeleted arrives within a few dozen
// events of it (26 queued reports at most, plus one per file in flight).
constexpr size_t kEndedRemembered = 256;

}  // namespace

void RunHandlers::ResetFilesProcessed() {
  files_processed_ = 0;
  bytes_done_ = in_flight_bytes_ = 0;
  in_flight_.clear();
  ended_.clear();
  ended_order_.clear();
  started_ms_ = -1;
}

void RunHandlers::FileDeleted(const QString& fileName) {
  ++files_processed_;
  bool counted = false;
  // A file with progress moves its full length into bytes_done_ and its partial count out of
  // in_flight_bytes_, so the sum grows by the rest of the file.
  if (auto it = in_flight_.find(fileName); it != in_flight_.end()) {
    bytes_done_ += it->total;
    in_flight_bytes_ -= it->done;
    in_flight_.erase(it);
    counted = true;
  }
  // A repeated name is queued only once; insert still overwrites its flag.
  if (!ended_.contains(fileName)) ended_order_.push_back(fileName);
  ended_.insert(fileName, counted);
  // Oldest names are dropped first once more than kEndedRemembered are kept.
  while (ended_order_.size() > kEndedRemembered) {
    ended_.remove(ended_order_.front());
    ended_order_.pop_front();
  }
}

std::optional<ProgressView> RunHandlers::FileDeleteProgress(int64_t bytesProcessed,
                                                            int64_t totalFileSize,
                                                            const QString& fileName,
                                                            const QLocale& locale) {
  if (run_.FreeSpaceRunActive) return std::nullopt;
  if (auto ended = ended_.find(fileName); ended != ended_.end()) {
    // Late progress adds the length only if FileDeleted had none to count. Setting the flag stops
    // later reports from adding it again.
    if (!*ended) bytes_done_ += totalFileSize;  // ended before its progress came
    *ended = true;
  } else {
    // operator[] creates a zero entry on a file's first report. Adding only the difference keeps
    // in_flight_bytes_ equal to the entries' sum: reports of 300 then 700 add 300 then 400.
    FileBytes& file = in_flight_[fileName];
    in_flight_bytes_ += bytesProcessed - file.done;
    file = {bytesProcessed, totalFileSize};
  }
  ProgressView view = ComputeProgress(bytesProcessed, totalFileSize, fileName, files_processed_,
                                      run_.TotalFileCount, locale);
  const int64_t elapsed = Elapsed();
  if (elapsed >= 0) {
    double done = 0.0;
    if (run_.TotalBytes > 0) {
      done = static_cast<double>(bytes_done_ + in_flight_bytes_) /
             static_cast<double>(run_.TotalBytes);
    } else if (run_.TotalFileCount > 0) {
      done = static_cast<double>(files_processed_) / static_cast<double>(run_.TotalFileCount);
    }
    // After three files have ended, the line reads "File 4 of ...". The fraction is capped at 1
    // because files that appear during the run can exceed the totals.
    view.time =
        TimeLine(elapsed, std::min(done, 1.0), files_processed_ + 1, run_.TotalFileCount, locale);
  }
  return view;
}

void RunHandlers::Error(int code, const QString& description) {
  if (code != 0 && run_.FreeSpaceRunActive) run_.DriveWipeError = description;
}

FreeSpaceView RunHandlers::FreeSpaceProgress(int percentage, int64_t kbCleared,
                                             int64_t totalFreeSpaceKB, const QLocale& locale) {
  free_space_total_kb_ = totalFreeSpaceKB;
  const QString title = Tr("%1% - Wipe Drive Free Space (%2)");
  FreeSpaceView view;
  // Above 100 the control has taken in more free space. The status then names the change with the
  // raw percentage, and the bar and title stay at 100.
  if (percentage <= 100) {
    // With nothing cleared yet, status stays empty and frmSpaceStatus keeps its earlier text.
    if (kbCleared != 0) {
      view.status =
          Tr("Wiped %1 KB of %2 KB...")
              .arg(GroupedNumber(kbCleared, locale), GroupedNumber(totalFreeSpaceKB, locale));
    }
    // The control never reports less than 0; a bar keeps to its range anyway.
    view.bar = percentage < 0 ? 0 : percentage;
    view.title = title.arg(QString::number(percentage), run_.WipeDrive);
    const int64_t elapsed = Elapsed();
    if (elapsed >= 0) {
      view.time = TimeLine(elapsed,
                           totalFreeSpaceKB > 0 ? static_cast<double>(kbCleared) /
                                                      static_cast<double>(totalFreeSpaceKB)
                                                : 0.0,
                           0, 0, locale);
    }
  } else {
    view.status = Tr(kDriveContentsChanged) + QString::number(percentage) + "%...";
    view.bar = 100;
    view.title = title.arg(QString::number(100), run_.WipeDrive);
  }
  return view;
}

QString RunTimeText() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  // Date and time come from one reading of the clock, so the two cannot straddle midnight.
  return locale.toString(now.date(), QLocale::ShortFormat) + " " +
         locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace corvane
