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
// the folder and each folder entered, the owner's write permission where the
// control will shred it (ClearAttributes). Failures count nothing.
// `tick` (optional) is called every few hundred entries, so a caller on the
// user-interface thread can keep its windows answering.
int64_t CountFolderFiles(const QString& folder, const QString& mask, bool recurse,
                         const std::function<void()>& tick = {});

// Adds the owner's write permission to the regular file `path` (or, with
// `folder`, the folder) where the control would then shred it: the entry
// itself, never a symbolic link's target, never a file with other names (hard
// links) nor one mounted there from elsewhere (the control's own rule,
// purgewell::GrantOwnerWrite). Failures are ignored.
void ClearAttributes(const QString& path, bool folder = false);

}  // namespace corvane
