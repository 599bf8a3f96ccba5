// The handlers of the main window's control PGW1 for both of its runs, Wipe
// Now and the free-space wipe. One object kept by the main window's runs, so
// its figures outlive a run: a free-space run that gets no progress event
// reports the figure of the run before it. What a handler decides is returned
// as a view for the progress window of the run; the handlers touch no widget.
#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "app_state.h"
#include "progress_text.h"

namespace corvane {

// What a free-space progress event shows in frmSpaceStatus.
struct FreeSpaceView {
  std::optional<QString> status;  // nothing: lblStatus keeps its text
  QString time;                   // the time line; empty: not shown
  int bar = 0;                    // 0 to 100
  QString title;
};

class RunHandlers {
 public:
  // `run` must outlive the handlers.
  explicit RunHandlers(RunState& run);

  // OnFileDeleteProgress: what frmStatus shows; nothing during a free-space run.
  // Once the clock runs, with the time line: the file in progress of the
  // counted ones, and the time left from the run's bytes (RunState::TotalBytes;
  // the files where it holds none) at the rate so far.
  std::optional<ProgressView> FileDeleteProgress(int64_t bytesProcessed, int64_t totalFileSize,
                                                 const QString& fileName,
                                                 const QLocale& locale = QLocale());
  // OnError: during a free-space run the last description of a non-zero code
  // is kept in DriveWipeError; a Wipe Now run takes its errors from results.
  void Error(int code, const QString& description);
  // OnFileDeleted, during any run: the file counts in full from now on.
  // Several files of a walk may be in flight at once, so each file's bytes are
  // kept under its name; progress of a file that has already ended (queued
  // progress arrives after the file's sent events) is not counted again.
  void FileDeleted(const QString& fileName = {});
  // OnFreeSpaceWipeProgress: keeps the total and says what frmSpaceStatus shows.
  FreeSpaceView FreeSpaceProgress(int percentage, int64_t kbCleared, int64_t totalFreeSpaceKB,
                                  const QLocale& locale = QLocale());

  int64_t filesProcessed() const { return files_processed_; }
  // A new run: nothing processed, the clock stopped.
  void ResetFilesProcessed();
  // The run starts writing: the time line counts from now.
  void StartClock() { started_ms_ = now(); }
  // Milliseconds of a steady clock (tests set their own).
  std::function<int64_t()> now;
  // The total of the latest free-space progress event; 0 before any.
  int64_t freeSpaceTotalKB() const { return free_space_total_kb_; }

 private:
  // The elapsed milliseconds, or -1 before StartClock.
  int64_t Elapsed() const { return started_ms_ < 0 ? -1 : now() - started_ms_; }

  RunState& run_;
  int64_t files_processed_ = 0;
  struct FileBytes {
    int64_t done = 0;
    int64_t total = 0;
  };
  int64_t bytes_done_ = 0;               // of the files that ended
  QHash<QString, FileBytes> in_flight_;  // files with progress and no OnFileDeleted yet
  int64_t in_flight_bytes_ = 0;          // their bytes done
  // Files that ended lately, and whether their length was counted (false: no
  // progress had come for them yet). Later progress reports are this short.
  QHash<QString, bool> ended_;
  std::deque<QString> ended_order_;
  int64_t started_ms_ = -1;
  int64_t free_space_total_kb_ = 0;
};

inline const char* kDriveContentsChanged = QT_TRANSLATE_NOOP(
    "Corvane",
    "Drive contents changed.  Now including any additional free space in the wipe operation.  "
    "Please wait...");

// The run time text: the system locale's short date, a blank, its long time.
QString RunTimeText();

}  // namespace corvane
