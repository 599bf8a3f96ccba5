// The counting pass of a Wipe Now run: the files of a folder item that the
// control will shred, found by the control's own rules (its pattern matcher;
// regular files only; links never followed and other mounts never entered),
// and the owner's write permission given to each (ClearAttributes).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace corvane {

// Counts the regular files of `folder` whose names match `mask`, with its
// sub-folders when `recurse`; gives each counted file, and with the mask "*.*"
// each folder entered, the owner's write permission. Failures count nothing.
// `tick` (optional) is called every few hundred entries, so a caller on the
// user-interface thread can keep its windows answering.
int64_t CountFolderFiles(const QString& folder, const QString& mask, bool recurse,
                         const std::function<void()>& tick = {});

// Adds the owner's write permission to the regular file or folder `path` (the
// entry itself: a symbolic link is never changed and its target never
// touched); failures are ignored.
void ClearAttributes(const QString& path);

}  // namespace corvane
