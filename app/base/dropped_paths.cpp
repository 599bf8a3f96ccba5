#include "dropped_paths.h"

#include <unistd.h>

#include <QDragMoveEvent>
#include <QMimeData>

#include "native_path.h"

namespace corvane {
namespace {

// Whether a file URL's host names this machine (file managers write none, or
// "localhost", or the host name).
bool LocalHost(const QByteArray& host) {
  if (host.isEmpty() || host == "localhost") return true;
  char name[256] = {};
  return ::gethostname(name, sizeof name - 1) == 0 && host == QByteArray(name);
}

}  // namespace

QStringList LocalDroppedPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasFormat("text/uri-list")) return paths;
  // The list's own bytes: Qt's QUrl decodes a name that is not UTF-8 lossily,
  // while the percent-encoded bytes here are the name's exact bytes.
  for (QByteArray line : data->data("text/uri-list").split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.left(7).toLower() != "file://") continue;
    const QByteArray rest = line.mid(7);
    const qsizetype slash = rest.indexOf('/');
    if (slash < 0 || !LocalHost(rest.left(slash))) continue;
    QByteArray encoded = rest.mid(slash);
    // A query or fragment is no part of a file name (a '#' or '?' in a name is
    // percent-encoded).
    for (const char mark : {'?', '#'}) {
      if (const qsizetype end = encoded.indexOf(mark); end >= 0) encoded.truncate(end);
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.contains('\0')) continue;
    paths << AbsolutePath(PathFromBytes(bytes), "/");
  }
  return paths;
}

void AnswerFileDrag(QDragMoveEvent* drag, bool busy) {
  if (busy || LocalDroppedPaths(drag->mimeData()).isEmpty()) {
    drag->ignore();
  } else if (drag->possibleActions().testFlag(Qt::CopyAction)) {
    // A copy: the source keeps its files whatever it proposed (a move would
    // let some file managers delete them after the drop).
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
  } else {
    drag->ignore();
  }
}

}  // namespace corvane
