// What a file manager drops: `text/uri-list` with local `file:` URLs. Other
// URLs and other data are no files and are left out.
#pragma once

#include <QStringList>

class QDragMoveEvent;
class QMimeData;

namespace corvane {

// The local paths of `data`, in its order, each made absolute without
// resolving links (a link stays the link); empty when it holds none.
QStringList LocalDroppedPaths(const QMimeData* data);

// Answers a drag over a drop target of files: taken when it carries local
// files and the target is not `busy`, refused otherwise.
void AnswerFileDrag(QDragMoveEvent* drag, bool busy = false);

}  // namespace corvane
