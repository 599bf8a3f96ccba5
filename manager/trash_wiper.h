// Wiping the user's Trash: the home Trash ($XDG_DATA_HOME/Trash) and the Trash
// folders the user has on every other mounted file system, where the
// freedesktop.org Trash rules place them. Every entry of each
// folder's files/ is shredded by the control (files through DeleteFile,
// folders through DeleteDirectory), and each entry's .trashinfo removed once
// the entry is gone. A link in the Trash is removed, never followed; a
// .trashinfo whose entry is still there is never touched. Runs on the
// user-interface thread; the control's calls wait.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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

// The user's Trash folders: `homeTrash` first, then for each mount point of
// `mountInfo` (its text) the folder $topdir/.Trash/$uid, where $topdir/.Trash
// is a folder with the sticky bit (not a link) and $uid in it a folder of
// `uid` (not a link), and the folder $topdir/.Trash-$uid of `uid` (not a
// link). Each folder once, however many mounts show it.
QStringList TrashFolders(const QString& homeTrash, const QString& mountInfo, uid_t uid);

class TrashWiper {
 public:
  // `trashes`: the Trash folders (TrashFolders). `control` must outlive this.
  TrashWiper(purgewell::CPurgewellCtrl& control, QStringList trashes, int32_t passes);

  // The paths of the entries of every Trash folder's files/, byte-exact: folder
  // by folder, each folder's in the order of their bytes.
  QStringList Entries() const;
  // Wipes every entry; `progress` hears before each one (done so far, total,
  // name) and stops the run by answering false.
  TrashResult WipeAll(const std::function<bool(int, int, const QString&)>& progress = {});

 private:
  purgewell::CPurgewellCtrl& control_;
  // One entry: its Trash folder and its name in files/.
  struct Entry {
    QString trash;
    QString name;
  };
  std::vector<Entry> List() const;

  QStringList trashes_;
  int32_t passes_;
};

}  // namespace corvane
