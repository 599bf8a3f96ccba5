// Wiping the user's Trash: every entry of $XDG_DATA_HOME/Trash/files shredded
// by the control (files through DeleteFile, folders through DeleteDirectory),
// and each entry's .trashinfo removed once the entry is gone. A link in the
// Trash is removed, never followed; a .trashinfo whose entry is still there is
// never touched. Runs on the user-interface thread; the control's calls wait.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace purgewell {
class CPurgewellCtrl;
}

namespace corvane {

struct TrashResult {
  int wiped = 0;         // entries shredded and gone
  int remaining = 0;     // entries still in the Trash when the run ended
  QStringList failures;  // "path - description"
  bool cancelled = false;
};

class TrashWiper {
 public:
  // `trash`: the Trash folder ($XDG_DATA_HOME/Trash). `control` must outlive this.
  TrashWiper(purgewell::CPurgewellCtrl& control, QString trash, int32_t passes);

  // The names of the Trash's entries, byte-exact, in the order of their bytes.
  QStringList Entries() const;
  // Wipes every entry; `progress` hears before each one (done so far, total,
  // name) and stops the run by answering false.
  TrashResult WipeAll(const std::function<bool(int, int, const QString&)>& progress = {});

 private:
  purgewell::CPurgewellCtrl& control_;
  QString trash_;
  int32_t passes_;
};

}  // namespace corvane
