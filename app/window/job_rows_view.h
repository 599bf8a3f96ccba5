// The rows of the open job as a run sees them: the one store of the job is the
// job list's model, which implements this; runs read the rows and mark them.
#pragma once

#include <QString>

namespace corvane {

// The one test of a row's kind: a folder item has "Yes" or "No" as its
// sub-folder option; anything else is a file item.
inline bool IsFolderItem(const QString& subFolders) {
  return subFolders == "Yes" || subFolders == "No";
}

struct JobRowView {
  QString path;
  QString sizeText;
  QString mask;
  QString subFolders;  // "Yes" or "No" for a folder item, empty for a file item
  bool missing = false;
  bool isFolder() const { return IsFolderItem(subFolders); }
};

class JobRowsView {
 public:
  virtual ~JobRowsView() = default;
  virtual int RowCount() const = 0;
  virtual JobRowView Row(int i) const = 0;
  virtual void SetMissing(int i, bool missing) = 0;
  virtual void SetSizeText(int i, const QString& text) = 0;
  // A file whose overwrite stopped midway: it is still there, under its name.
  virtual void SetPartlyOverwritten(int i) = 0;
};

// What a run says of a file it left partly overwritten: the row's size column
// and tooltip, and the report's error line ("PATH - " + the line + description).
inline const char* kPartlyOverwrittenSize = QT_TRANSLATE_NOOP("Corvane", "Partly overwritten");
inline const char* kPartlyOverwrittenTip = QT_TRANSLATE_NOOP(
    "Corvane",
    "The wipe stopped while this file was being overwritten. It is only partly overwritten and "
    "is kept under its name; wipe it again to destroy it completely.");
inline const char* kPartlyOverwrittenLine = "partly overwritten, kept under its name: ";

}  // namespace corvane
