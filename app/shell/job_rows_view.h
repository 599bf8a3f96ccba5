// The rows of the open job as a run sees them: the one store of the job is the
// job list's model, which implements this; runs read the rows and mark them.
#pragma once

#include <QString>

namespace corvane {

struct JobRowView {
  QString path;
  QString sizeText;
  QString mask;
  QString subFolders;  // "Yes" or "No" for a folder item, empty for a file item
  bool missing = false;
};

class JobRowsView {
 public:
  virtual ~JobRowsView() = default;
  virtual int RowCount() const = 0;
  virtual JobRowView Row(int i) const = 0;
  virtual void SetMissing(int i, bool missing) = 0;
  virtual void SetSizeText(int i, const QString& text) = 0;
};

}  // namespace corvane
