/*
 * Turns a drag's URLs into absolute, cleaned local paths and accepts a file drag only when at
 * least one such path exists and nothing is busy.
 */
#include "dropped_paths.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace corvane {

QStringList LocalDroppedPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  // Non-local URLs are skipped, so a drag carrying only web links yields an empty list and is
  // ignored.
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      paths << QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
  }
  return paths;
}

void AnswerFileDrag(QDragMoveEvent* drag, bool busy) {
  if (busy || LocalDroppedPaths(drag->mimeData()).isEmpty()) {
    drag->ignore();
  } else {
    drag->acceptProposedAction();
  }
}

}  // namespace corvane
