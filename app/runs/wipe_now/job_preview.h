// What a Wipe Now run of the open job would destroy, found as the run's own
// calls walk (the control's matcher, links never followed, other mounts never
// entered, files with other hard links kept; read-only files count as
// destroyed, since the run has the control make them writable). Walking
// changes nothing. Used by the Preview command and the Wipe Operation
// question.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

#include "job_rows_view.h"

namespace corvane {

enum class PreviewFate { Destroy, RemoveEntry, RemoveFolder, Keep };

struct PreviewEntry {
  PreviewFate fate;
  QString path;
  int64_t size = 0;  // a file's length
  QString why;       // with Keep
};

struct JobPreview {
  QList<PreviewEntry> entries;  // in the run's order
  int64_t files = 0;            // regular files overwritten and deleted
  int64_t bytes = 0;            // their length
  int64_t others = 0;           // links, FIFOs, sockets, device nodes removed
  int64_t folders = 0;          // folders removed
  int64_t kept = 0;             // entries the run would refuse
};

// The preview of every row of `rows`, as Wipe Now calls the control for it.
// `tick` (optional) is called now and then so the caller's windows answer.
JobPreview PreviewJob(const JobRowsView& rows, const std::function<void()>& tick = {});

// "1,234 files (5.6 MB) will be destroyed, 2 other entries and 12 folders
// removed; 3 items are kept." (parts with nothing left out).
QString PreviewTotals(const JobPreview& preview, const QLocale& locale = QLocale());

// One line per entry ("destroy\t<size>\t<path>", "keep\t\t<path>\t<why>"...),
// then the totals: the listing the user saves, each path in its exact bytes.
QByteArray PreviewListing(const JobPreview& preview, const QLocale& locale = QLocale());

// What the Wipe Operation question adds under its text.
QString WipeQuestionTotals(const JobPreview& preview, const QLocale& locale = QLocale());

}  // namespace corvane
